// The run settings' table.
#include "platform/Settings.h"

#include <cstdlib>
#include <map>

namespace hr {
namespace {
// Keeps the process's text settings in one map that every method reaches through this function.
// The map is built on first use, so static initialisers elsewhere can call it too.
std::map<std::string, std::string>& table() {
    static std::map<std::string, std::string> t;
    return t;
}
}  // namespace

void Settings::Set(const std::string& key, const std::string& value) { table()[key] = value; }

std::string Settings::Get(const std::string& key, const std::string& defaultValue) {
    auto it = table().find(key);
    return it == table().end() ? defaultValue : it->second;
}

// The whole text must parse: "2.5" gives 2.5, "2.5s" the default. Empty text is refused first,
// since strtod would leave end at its terminator and 0 would pass.
double Settings::GetNumber(const std::string& key, double defaultValue) {
    auto it = table().find(key);
    if (it == table().end() || it->second.empty()) return defaultValue;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    return end && *end == '\0' ? v : defaultValue;
}

bool Settings::Has(const std::string& key) { return table().count(key) > 0; }
void Settings::Erase(const std::string& key) { table().erase(key); }
void Settings::Clear() { table().clear(); }

}  // namespace hr
