// The network module's registration and frame hooks.
#include "platform/NetModule.h"

#include "core/Runtime.h"
#include "platform/GifPlayer.h"
#include "platform/Http.h"
#include "platform/UrlOpener.h"
#include "reflect/Registry.h"

namespace hr {

void RegisterNetTypes() { RegisterComponent<GifPlayer, Behaviour>("GifPlayer", &GifPlayer::Bind); }

// Both hooks capture nothing and call only static functions, so they hold no pointer that could
// dangle, however long the runtime keeps them.
void InstallNet() {
    Runtime::Get().AddHook(FramePhase::FrameStart, [] { Http::Deliver(); });
    Runtime::AddResetHook([] {
        Http::CancelAll();
        UrlOpener::ClearOpened();
    });
}

}  // namespace hr
