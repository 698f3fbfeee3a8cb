// The common part of drawn UI widgets (Image, Text, RawImage): a colour, whether the pointer can
// hit it, and whether it is on screen at all.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace hr {

template <class T>
class TypeBuilder;
class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;  ///< takes pointer presses when drawn

    RectTransform* rectTransform() const;  ///< null when the object has a plain Transform
    Canvas* canvas() const;                ///< the canvas drawing it, or null
    /// Enabled, on an active object, under an enabled canvas, with a rectangle.
    bool IsDrawn() const;

    static void Bind(TypeBuilder<Graphic>& b);
};

}  // namespace hr
