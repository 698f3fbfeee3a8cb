// The test program's start-up: the engine and the audio subsystem's types and clips.
#include <gtest/gtest.h>

#include "EngineSetup.h"
#include "game/audio/AudioTypes.h"

namespace {

class AudioEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        hr::InitEngine();
        hr::game::RegisterAudioTypes();
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new AudioEnvironment);

}  // namespace
