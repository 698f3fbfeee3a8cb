// Haptic pulses: counted, and handed to the backend when switched on.
#include "platform/Haptics.h"

#include "reflect/Registry.h"

namespace hr {
namespace {
// Counts each pulse by kind, or as suppressed while the switch is off, and passes the counted ones
// to a single shared backend kept in a function-local static.
Haptics::Backend& backend() {
    static Haptics::Backend b;
    return b;
}
}  // namespace

void Haptics::Play(HapticKind kind) {
    if (!enabled) {
        ++suppressedCount;
        return;
    }
    switch (kind) {
        case HapticKind::Light: ++lightCount; break;
        case HapticKind::Heavy: ++heavyCount; break;
        case HapticKind::Failure: ++failureCount; break;
    }
    // Calling an empty std::function throws, so with no backend set the pulse is only counted.
    if (backend()) backend()(kind);
}

// Replaces the previous backend; an empty function disconnects it.
void Haptics::SetBackend(Backend b) { backend() = std::move(b); }

void Haptics::Bind(TypeBuilder<Haptics>& b) {
    b.Static("enabled", &Haptics::enabled)
        .Static("lightCount", &Haptics::lightCount)
        .Static("heavyCount", &Haptics::heavyCount)
        .Static("failureCount", &Haptics::failureCount)
        .Static("suppressedCount", &Haptics::suppressedCount);
}

}  // namespace hr
