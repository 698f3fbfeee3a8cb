// A UI text label drawn inside its rectangle.
#pragma once

#include <string>

#include "core/Presentation.h"
#include "ui/Graphic.h"

namespace hr {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;             ///< canvas units per line
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    std::string font;              ///< "" the default font (DejaVu Sans)
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    static void Bind(TypeBuilder<Text>& b);
};

}  // namespace hr
