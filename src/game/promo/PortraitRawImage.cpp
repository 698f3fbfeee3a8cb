// PortraitRawImage: registration (a marker with no fields).
#include "game/promo/PortraitRawImage.h"

#include "reflect/Registry.h"

namespace hr::game {

void PortraitRawImage::Bind(TypeBuilder<PortraitRawImage>&) {}

}  // namespace hr::game
