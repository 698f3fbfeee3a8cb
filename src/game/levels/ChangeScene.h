// A developer utility: a control that goes back to the first scene of the build.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class ChangeScene : public Behaviour {
public:
    static inline int sceneNumber = 5;  ///< counts the uses; read by nobody

    /// Loads the first scene of the build (the loader) and counts the use.
    void nextScene();
    static void Bind(TypeBuilder<ChangeScene>& b);
};

}  // namespace hr::game
