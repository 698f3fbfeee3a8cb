// A row of parts (pipes) that each travel along their local y, every one with its own lights (up to
// three sharing one material). With r a part's fraction of the way from its shut to its open point
// (1 when the two are equal), its lights are red for r < 0.25, yellow for r < 0.99995 and green
// otherwise: green only while the part rests at its open point. The stage is left alone.
#pragma once

#include <vector>

#include "game/traps/TimedTrap.h"

namespace hr::game {

class TrapPipe_Script : public TimedTrap {
public:
    /// One moving part and its lights.
    struct movingPartAndThierWarningLights {
        Ref<TrapTweenScript> movingPart;
        std::vector<Ref<MeshRenderer>> warningLightMeshes;
        float shutPoint = 0;
        float openPoint = 0;
        bool trapShut = false;
        bool trapOpen = false;

        static void Bind(TypeBuilder<movingPartAndThierWarningLights>& b);
    };

    std::vector<movingPartAndThierWarningLights> movingPartAndThierWarning;
    bool trapStarted = false;

    void Start() override;
    void LateUpdate() override;
    static void Bind(TypeBuilder<TrapPipe_Script>& b);

private:
    Routine StartPipes();
    std::vector<TrapLights> lights_;  // one shared material per part, in the parts' order
};

}  // namespace hr::game
