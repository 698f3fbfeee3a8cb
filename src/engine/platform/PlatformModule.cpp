// Registration of the platform types and the services' frame work.
#include "platform/PlatformModule.h"

#include "core/Runtime.h"
#include "platform/Analytics.h"
#include "platform/Haptics.h"
#include "platform/HouseAdBanner.h"
#include "platform/HouseAdOverlay.h"
#include "platform/HouseAds.h"
#include "reflect/Registry.h"

namespace hr {

void RegisterPlatformTypes() {
    RegisterComponent<HouseAdOverlay, Behaviour>("HouseAdOverlay", &HouseAdOverlay::Bind);
    RegisterComponent<HouseAdBanner, Behaviour>("HouseAdBanner", &HouseAdBanner::Bind);
    RegisterRecord<Haptics>("Haptics", &Haptics::Bind);
}

void InstallPlatform() {
    Runtime::Get().AddHook(FramePhase::FrameStart, [] { HouseAds().BeginFrame(); });
    Runtime::Get().AddHook(FramePhase::EndOfFrame, [] {
        HouseAds().EndFrame();
        Analytics::Flush();
    });
    Runtime::AddResetHook([] { HouseAds().Reset(); });
}

void OpenServices(const ServiceOptions& options) {
    HouseAdSettings ads;
    ads.fillRate = options.adFill;
    ads.loadLatency = options.adLatency;
    ads.seed = options.seed;
    if (!options.dataDir.empty()) ads.logPath = options.dataDir + "/ads.jsonl";
    HouseAds().Configure(ads);
    if (options.dataDir.empty())
        Analytics::Close();
    else
        Analytics::Open(options.dataDir + "/analytics.jsonl");
}

void CloseServices() {
    HouseAds().Close();
    Analytics::Close();
}

}  // namespace hr
