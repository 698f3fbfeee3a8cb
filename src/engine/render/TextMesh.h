// Text drawn in the 3D world (level numbers on map markers and the like). Sizes follow Unity's:
// a line is fontSize * characterSize / 10 world units tall; fontSize 0 means the default 13.
#pragma once

#include <string>

#include "core/Component.h"
#include "core/ComponentList.h"
#include "core/Math.h"
#include "render/RenderTypes.h"

namespace hr {

template <class T>
class TypeBuilder;

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 1;
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1;
    float offsetZ = 0;
    std::string font;                ///< font name; "" the default (DejaVu Sans)

    /// World units of one line's height.
    float lineHeight() const { return (fontSize > 0 ? fontSize : 13) * characterSize / 10.0f; }

    void OnEnable() override;   ///< joins the renderer's list
    void OnDisable() override;
    static void Bind(TypeBuilder<TextMesh>& b);

private:
    ListSlot listSlot_;
};

}  // namespace hr
