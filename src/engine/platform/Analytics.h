// The two analytics services a game reports to, on the main thread:
//   GameAnalytics   progression events: a status (start, complete, fail) and a progression text
//   AppAnalytics    predefined app events (level start, level up, tutorial complete) with their
//                   predefined parameters
// Natively and on the web every event becomes one JSON line of analytics.jsonl in the data folder,
// so a tester can read the progression a run produced:
//   {"time": 3.2, "service": "game", "event": "progression", "status": "Start", "progression": "..."}
//   {"time": 5.0, "service": "app", "event": "level_start", "parameters": {"level_name": "..."}}
// "time" is seconds of unscaled time since the run started. Lines are buffered and written at the
// end of the frame (and on Close), so reporting never blocks the frame. Without an open file the
// events are dropped.
#pragma once

#include <string>

namespace hr {

enum class ProgressionStatus { Start, Complete, Fail };

class GameAnalytics {
public:
    static void NewProgressionEvent(ProgressionStatus status, const std::string& progression);
};

class AppAnalytics {
public:
    // Predefined names, as the app analytics service spells them.
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelUp = "level_up";
    static constexpr const char* kEventTutorialComplete = "tutorial_complete";
    static constexpr const char* kParameterLevelName = "level_name";
    static constexpr const char* kParameterLevel = "level";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    static void LogEvent(const std::string& name, const std::string& parameter, int value);
};

/// Where both services write.
class Analytics {
public:
    /// Appends events to `path` from now on (a session line first). False, and logged, when the
    /// file cannot be opened.
    static bool Open(const std::string& path);
    static void Flush();  ///< the end-of-frame hook
    static void Close();  ///< flush and stop writing
};

}  // namespace hr
