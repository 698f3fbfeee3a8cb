// A picture: a sprite tinted by the colour, optionally filled part-way.
#pragma once

#include "core/Presentation.h"
#include "ui/Graphic.h"

namespace hr {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// fillOrigin values by fill method (as Unity numbers them).
enum class OriginHorizontal { Left, Right };
enum class OriginVertical { Bottom, Top };
enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
enum class Origin180 { Bottom, Left, Top, Right };
enum class Origin360 { Bottom, Right, Top, Left };

class Image : public Graphic {
public:
    Sprite sprite;                 ///< "" draws a plain rectangle of the colour
    ImageType type = ImageType::Simple;  ///< scene field "imageType"
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;            ///< see the Origin enums for each method
    float fillAmount = 1;          ///< 0..1 of the picture shown when Filled
    bool fillClockwise = true;
    bool preserveAspect = false;

    /// fillAmount kept in 0..1, as Unity's setter does.
    void SetFillAmount(float v);

    static void Bind(TypeBuilder<Image>& b);
};

}  // namespace hr
