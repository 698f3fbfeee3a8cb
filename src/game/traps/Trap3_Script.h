// A gate that lifts along its local y: its open point lies above the shut point (a negative
// moveDistance, at least 7 units for the cycle to work).
//
// Stage cycle, every frame after all updates (y = the moving part's local y):
//   state   condition                      becomes  lights          stage
//   shut    y > openPoint - 2.5            open     set green       GREEN
//   shut    otherwise y > shutPoint + 4.5  shut     blend to yellow YELLOW
//   open    y < shutPoint + 4.5            shut     set red         RED
//   open    otherwise y < openPoint - 2.5  open     blend to yellow YELLOW
// Both rows are looked at in one frame, shut first.
#pragma once

#include "game/traps/TimedTrap.h"

namespace hr::game {

class Trap3_Script : public GateTrap {
public:
    void LateUpdate() override;
    static void Bind(TypeBuilder<Trap3_Script>& b);

protected:
    Axis watchedAxis() const override { return Axis::y; }
};

}  // namespace hr::game
