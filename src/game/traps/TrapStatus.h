// A trap's stage and its three warning-light materials. The trap script on the same trap drives the
// lights (and, for traps that watch a moving gate, the stage); nothing decides a racer's fate by the
// stage: a part kills while it is tagged "dead".
#pragma once

#include <cstdint>

#include "core/Component.h"
#include "render/Material.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class TrapStatus : public Behaviour {
public:
    enum class trapStage : int32_t {
        GREEN = 0,   ///< safe to pass
        YELLOW = 1,  ///< changing
        RED = 2,     ///< closed or dangerous
    };

    bool perfect = false;                          ///< set by the trap script 1 s after the trap starts
    bool nearMiss = false;                         ///< a near miss has been recorded for this trap
    trapStage currentTrapStage = trapStage::GREEN;
    MaterialPtr greenMat, yellowMat, redMat;       ///< light materials for the three stages
    bool trapCrossFlag = false;                    ///< the trap has been crossed

    void Start() override;

    /// Marks the trap crossed; a perfect trap pops its praise.
    void trapCossed();
    /// Logs the praise; the praise text itself is the game-flow controller's, unless a near miss happened.
    void popPerfect();
    /// Records the first near miss of an uncrossed trap and pops the near-miss text.
    void nearMissTriggered();
    /// The near-miss text belongs to the game-flow controller.
    void popNearMiss();

    static void Bind(TypeBuilder<TrapStatus>& b);
};

}  // namespace hr::game
