// Lights: registration.
#include "render/Light.h"

#include "reflect/Registry.h"

namespace hr {

void Light::Bind(TypeBuilder<Light>& b) {
    // "type" names the component itself in scene files and dumps, so the light's kind goes by "lightType".
    b.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("cullingMask", &Light::cullingMask);
}

}  // namespace hr
