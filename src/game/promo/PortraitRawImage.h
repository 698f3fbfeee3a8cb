// Marks the portrait picture of a promotion button. It has no behaviour of its own.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class PortraitRawImage : public Component {
public:
    static void Bind(TypeBuilder<PortraitRawImage>& b);
};

}  // namespace hr::game
