// Registration of the advertising subsystem's types.
#include "game/ads/AdsTypes.h"

#include "core/Runtime.h"
#include "game/ads/AdvertHandler.h"
#include "game/ads/JCBridge.h"
#include "reflect/Registry.h"

namespace hr::game {

// The flag matters for more than speed: a second pass would register the types again and add
// another reset hook.
void RegisterAdsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterEnum<RewardVideoStatus>("RewardVideoStatus",
                                    {"none", "completeWatched", "inCompleteWatched", "giveReward", "dontGiveReward"});
    RegisterEnum<AdvertHandler::BannerPos>(
        "BannerPos", {"LowerCenter", "LowerLeft", "LowerRight", "UpperCenter", "UpperLeft", "UpperRight", "none"});
    RegisterComponent<JCBridge, Behaviour>("JCBridge", &JCBridge::Bind);
    RegisterComponent<AdvertHandler, Behaviour>("AdvertHandler", &AdvertHandler::Bind);
    // One lambda serves both moments. It is called directly for the initial state, because the
    // hook runs only on a reset, and it captures nothing, so it can be kept for the life of the
    // process.
    auto resetEvents = [] {
        JCBridge::ResetEvents();
        AdvertHandler::ResetEvents();
    };
    resetEvents();
    Runtime::AddResetHook(resetEvents);
}

}  // namespace hr::game
