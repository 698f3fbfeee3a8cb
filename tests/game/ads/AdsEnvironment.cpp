// The advertising tests' process set-up: the engine and the subsystem's types, once.
#include <gtest/gtest.h>

#include "EngineSetup.h"
#include "game/ads/AdsTypes.h"

namespace {

class AdsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        hr::InitEngine();
        hr::game::RegisterAdsTypes();
    }
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AdsEnvironment);

}  // namespace
