// A texture shown as it is (downloaded pictures, animation frames), with a part chosen by uvRect.
#pragma once

#include "core/Presentation.h"
#include "ui/Graphic.h"

namespace hr {

class RawImage : public Graphic {
public:
    TextureRef texture;
    Rect uvRect{0, 0, 1, 1};

    static void Bind(TypeBuilder<RawImage>& b);
};

}  // namespace hr
