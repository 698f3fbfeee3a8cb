// Marks the landscape picture of a promotion button. It has no behaviour of its own.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class LandscapeRawImage : public Component {
public:
    static void Bind(TypeBuilder<LandscapeRawImage>& b);
};

}  // namespace hr::game
