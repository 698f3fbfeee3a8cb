// Haptic feedback: a light and a heavy impact and a failure notification, behind one global switch.
// Every pulse asked for is counted (dumps show the counts under "statics": "Haptics"); a pulse asked
// for while the switch is off is counted as suppressed and goes nowhere. A backend makes the device
// move: natively there is none (a recorded no-op); the browser's navigator.vibrate plugs in through
// SetBackend. The counts and the switch go back to their start values when the runtime resets.
#pragma once

#include <functional>

namespace hr {

template <class T>
class TypeBuilder;

enum class HapticKind { Light, Heavy, Failure };

class Haptics {
public:
    static inline bool enabled = true;      ///< the global switch
    static inline int lightCount = 0;       ///< light impacts played
    static inline int heavyCount = 0;       ///< heavy impacts played
    static inline int failureCount = 0;     ///< failure notifications played
    static inline int suppressedCount = 0;  ///< pulses asked for while switched off

    static void Light() { Play(HapticKind::Light); }
    static void Heavy() { Play(HapticKind::Heavy); }
    static void Failure() { Play(HapticKind::Failure); }
    static void Play(HapticKind kind);

    /// What moves the device; an empty function is none.
    using Backend = std::function<void(HapticKind)>;
    static void SetBackend(Backend backend);

    static void Bind(TypeBuilder<Haptics>& b);
};

}  // namespace hr
