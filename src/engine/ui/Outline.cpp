// Outlines: registration.
#include "ui/Outline.h"

#include "reflect/Registry.h"

namespace hr {

// Registers the outline's colour, distance and alpha flag by name with the reflection builder.
void Outline::Bind(TypeBuilder<Outline>& b) {
    b.Field("effectColor", &Outline::effectColor)
        .Field("effectDistance", &Outline::effectDistance)
        .Field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

}  // namespace hr
