// The trap tests' program-wide set-up: the engine's and the traps' types registered once.
#include <gtest/gtest.h>

#include "EngineSetup.h"
#include "game/traps/TrapTypes.h"

namespace {

class TrapEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        hr::InitEngine();
        hr::game::RegisterTrapTypes();
    }
};

const ::testing::Environment* const kTrapEnvironment = ::testing::AddGlobalTestEnvironment(new TrapEnvironment);

}  // namespace
