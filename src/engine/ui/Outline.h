// An outline drawn around the graphic on the same object (text outlines).
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace hr {

template <class T>
class TypeBuilder;

class Outline : public Behaviour {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};  ///< canvas units
    bool useGraphicAlpha = true;    ///< the outline's alpha is multiplied by the graphic's

    static void Bind(TypeBuilder<Outline>& b);
};

}  // namespace hr
