// Registration of the platform types and the services' frame work (adverts, analytics, HTTP).
#include "platform/PlatformModule.h"

#include "core/Runtime.h"
#include "platform/Analytics.h"
#include "platform/GifPlayer.h"
#include "platform/Haptics.h"
#include "platform/HouseAdBanner.h"
#include "platform/HouseAdOverlay.h"
#include "platform/HouseAds.h"
#include "platform/Http.h"
#include "platform/UrlOpener.h"
#include "reflect/Registry.h"

namespace hr {

void RegisterPlatformTypes() {
    // The name strings are separate from the C++ types, so renaming a class leaves its registered
    // name as it is.
    RegisterComponent<HouseAdOverlay, Behaviour>("HouseAdOverlay", &HouseAdOverlay::Bind);
    RegisterComponent<HouseAdBanner, Behaviour>("HouseAdBanner", &HouseAdBanner::Bind);
    RegisterRecord<Haptics>("Haptics", &Haptics::Bind);
    RegisterComponent<GifPlayer, Behaviour>("GifPlayer", &GifPlayer::Bind);
}

void InstallPlatform() {
    Runtime::Get().AddHook(FramePhase::FrameStart, [] {
        HouseAds().BeginFrame();
        Http::Deliver();  // finished transfers are answered here, between frames
    });
    Runtime::Get().AddHook(FramePhase::EndOfFrame, [] {
        HouseAds().EndFrame();
        Analytics::Flush();
    });
    Runtime::AddResetHook([] {
        HouseAds().Reset();
        Http::CancelAll();  // a fresh runtime hears nothing of requests made before it
        UrlOpener::ClearOpened();
    });
}

void OpenServices(const ServiceOptions& options) {
    // Starts from the defaults, so a setting not assigned here keeps its own, logPath included
    // when dataDir is empty.
    HouseAdSettings ads;
    ads.fillRate = options.adFill;
    ads.loadLatency = options.adLatency;
    ads.seed = options.seed;
    // The slash is added here: a dataDir of "run" gives run/ads.jsonl.
    if (!options.dataDir.empty()) ads.logPath = options.dataDir + "/ads.jsonl";
    HouseAds().Configure(ads);
    // Without a folder analytics is closed rather than left alone, so a file opened by an earlier
    // call does not stay open into this run.
    if (options.dataDir.empty())
        Analytics::Close();
    else
        Analytics::Open(options.dataDir + "/analytics.jsonl");
}

// After a run with an empty dataDir this closes analytics a second time, so Analytics::Close has
// to accept being called with nothing open.
void CloseServices() {
    HouseAds().Close();
    Analytics::Close();
}

}  // namespace hr
