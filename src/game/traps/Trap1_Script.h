// A gate that slides along its local z between a shut and an open end (open = shut - moveDistance).
//
// Stage cycle, every frame after all updates (z = the moving part's local z):
//   state   condition                      becomes  lights          stage
//   shut    z < openPoint + 0.5            open     set green       GREEN
//   shut    otherwise z < shutPoint - 1.5  shut     blend to yellow YELLOW
//   open    z > shutPoint - 1.5            shut     set red         RED
//   open    otherwise z > openPoint + 0.5  open     blend to yellow YELLOW
// Both rows are looked at in one frame, shut first. The trap starts open with the part at its shut
// point, so it turns RED on its first frame. Without a moving part nothing happens.
#pragma once

#include "game/traps/TimedTrap.h"

namespace hr::game {

class Trap1_Script : public GateTrap {
public:
    void LateUpdate() override;
    static void Bind(TypeBuilder<Trap1_Script>& b);

protected:
    Axis watchedAxis() const override { return Axis::z; }
};

}  // namespace hr::game
