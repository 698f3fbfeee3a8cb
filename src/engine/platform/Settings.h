// Run settings: a small store of text values under text keys that the executable fills from its
// command line and environment before the first scene, and that game code reads (server addresses,
// certificate files, time-outs). Unlike the saved settings store (Prefs) nothing here is written to
// disk, and an engine reset leaves it alone: it belongs to the process, not to a scene.
#pragma once

#include <string>

namespace hr {

class Settings {
public:
    static void Set(const std::string& key, const std::string& value);
    /// The value under `key`, or `defaultValue` when it was never set.
    static std::string Get(const std::string& key, const std::string& defaultValue = "");
    /// The value read as a number; `defaultValue` when unset or not a number.
    static double GetNumber(const std::string& key, double defaultValue);
    static bool Has(const std::string& key);
    static void Erase(const std::string& key);
    static void Clear();
};

}  // namespace hr
