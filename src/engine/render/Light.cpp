// Lights: registration.
#include "render/Light.h"

#include "reflect/Registry.h"
#include "render/RenderLists.h"

namespace hr {

void Light::OnEnable() { RenderLists::Get().lights.Add(this, listSlot_); }
void Light::OnDisable() { RenderLists::Get().lights.Remove(listSlot_); }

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
