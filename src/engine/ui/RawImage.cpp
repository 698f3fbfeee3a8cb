// Raw images: registration.
#include "ui/RawImage.h"

#include "reflect/Registry.h"

namespace hr {

void RawImage::Bind(TypeBuilder<RawImage>& b) { b.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect); }

}  // namespace hr
