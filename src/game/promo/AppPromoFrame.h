// Marks a promotion frame: the object that holds one AppPromoButton and is placed on screen as a whole. It
// has no behaviour of its own.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class AppPromoFrame : public Component {
public:
    static void Bind(TypeBuilder<AppPromoFrame>& b);
};

}  // namespace hr::game
