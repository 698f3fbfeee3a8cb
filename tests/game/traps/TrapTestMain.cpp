// The trap tests' program-wide set-up: the engine and every game type registered once (trap
// courses hold racers, a race controller and the pedal besides the traps).
#include <gtest/gtest.h>

#include "game/GameSetup.h"

namespace {

class TrapEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        hr::game::InitGame();
    }
};

const ::testing::Environment* const kTrapEnvironment = ::testing::AddGlobalTestEnvironment(new TrapEnvironment);

}  // namespace
