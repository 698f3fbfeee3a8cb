// The finish-point character: at the end of a level a copy of its template takes the place of the
// runner's model and plays a win or lose clip.
#pragma once

#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class Renderer;
struct AnimationClip;
}  // namespace hr

namespace hr {
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class AnimationHandler : public Behaviour {
public:
    Ref<Renderer> charMesh;          ///< the runner's model, hidden (its parent object) when the copy appears
    Ref<Transform> endPosition;      ///< where the copy stands
    Ref<GameObject> finishPointChar; ///< template with a clip player

    /// Puts the finish character at endPosition and plays a win (`won`) or lose clip. Returns the copy.
    GameObject* PlayAnimOnChar(bool won);
    /// Does nothing (kept for animation events that name it).
    void PlayAnimOnChar(const AnimationClip& clip, const std::string& clipName);

    static void Bind(TypeBuilder<AnimationHandler>& b);
};

}  // namespace hr::game
