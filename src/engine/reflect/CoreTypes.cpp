// Registration of the object model's own types.
#include "reflect/CoreTypes.h"

#include "core/Transform.h"
#include "reflect/Registry.h"

namespace hr {

void RegisterCoreTypes() {
    RegisterComponent<Component>("Component")->createComponent = nullptr;
    RegisterComponent<Behaviour, Component>("Behaviour")->createComponent = nullptr;
    RegisterComponent<Transform, Component>("Transform");
}

}  // namespace hr
