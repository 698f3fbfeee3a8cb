// Analytics events as JSON lines.
#include "platform/Analytics.h"

#include <cmath>

#include "core/Time.h"
#include "platform/JsonLines.h"
#include "reflect/Json.h"

namespace hr {
namespace {

// Turns each analytics call into one JSON object and appends its text to a single file object
// shared by both services. Line() fills the keys common to every event, the caller adds its own,
// and Write() serialises the result. Open comes first, and on success it writes a session line
// ahead of any event.
JsonLinesFile& file() {
    static JsonLinesFile* f = new JsonLinesFile;  // lives for the process; Close flushes it
    return *f;
}

const char* StatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Undefined";
}

json Line(const char* service, const std::string& event) {
    json j;
    // For example, 3.2f widens to about 3.2000000477; scaled, rounded to 3200000 and divided back,
    // it prints as 3.2.
    j["time"] = std::round(double(Time::unscaledTime) * 1e6) / 1e6;  // microseconds, without the float's noise
    j["service"] = service;
    j["event"] = event;
    return j;
}

void Write(const json& line) { file().Append(line.dump()); }

}  // namespace

void GameAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression) {
    json j = Line("game", "progression");
    j["status"] = StatusName(status);
    j["progression"] = progression;
    Write(j);
}

void AppAnalytics::LogEvent(const std::string& name) {
    json j = Line("app", name);
    // Keeps the key present as an empty object, so app events have the same form with or without a
    // parameter.
    j["parameters"] = json::object();
    Write(j);
}

void AppAnalytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    json j = Line("app", name);
    j["parameters"][parameter] = value;
    Write(j);
}

// Keeps the value a JSON number: level 5 is written as 5, not "5".
void AppAnalytics::LogEvent(const std::string& name, const std::string& parameter, int value) {
    json j = Line("app", name);
    j["parameters"][parameter] = value;
    Write(j);
}

bool Analytics::Open(const std::string& path) {
    if (!file().Open(path)) return false;
    Write(Line("analytics", "session_start"));
    return true;
}

void Analytics::Flush() { file().Flush(); }
void Analytics::Close() { file().Close(); }

}  // namespace hr
