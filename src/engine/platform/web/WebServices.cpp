/*
 * Connects the Haptics, Http and UrlOpener services to browser implementations, the haptic one
 * being a small JavaScript function defined here.
 */
#include "platform/web/WebServices.h"

#include <emscripten.h>

#include "platform/Haptics.h"
#include "platform/Http.h"
#include "platform/UrlOpener.h"
#include "platform/web/WebNetwork.h"

namespace hr {
namespace {

// Vibration lengths in milliseconds; browsers without the API (desktop Safari, iOS) do nothing.
EM_JS(void, Vibrate, (int first, int pause, int second), {
    if (!navigator.vibrate) return;
    navigator.vibrate(second > 0 ? [first, pause, second] : first);
});

}  // namespace

void InstallWebServices() {
    Haptics::SetBackend([](HapticKind kind) {
        switch (kind) {
            case HapticKind::Light: Vibrate(10, 0, 0); break;
            case HapticKind::Heavy: Vibrate(35, 0, 0); break;
            // A second length above zero makes Vibrate pass the pattern [30, 60, 30], pulse, pause
            // and pulse; the other kinds pass a single number.
            case HapticKind::Failure: Vibrate(30, 60, 30); break;
        }
    });
    Http::SetBackend(MakeBrowserHttpBackend());
    UrlOpener::SetBackend(MakeBrowserUrlOpener());
}

}  // namespace hr
