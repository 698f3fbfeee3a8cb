// LandscapeRawImage: registration (a marker with no fields).
#include "game/promo/LandscapeRawImage.h"

#include "reflect/Registry.h"

namespace hr::game {

void LandscapeRawImage::Bind(TypeBuilder<LandscapeRawImage>&) {}

}  // namespace hr::game
