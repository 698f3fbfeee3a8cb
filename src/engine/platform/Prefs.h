// The saved settings store: typed key/value pairs kept in memory and written to one JSON file when
// they change. Game code calls it from the main thread only; the frame loop flushes it every frame.
#pragma once

#include <string>

#include "core/Status.h"

namespace hr {

class Prefs {
public:
    /// Attaches the store to a file and loads it (an open store is closed first, flushing it). A missing
    /// file is an empty store. A corrupt or unreadable one is logged (naming the file and the place of
    /// the first bad value), renamed to `<path>.corrupt-<YYYYmmdd-HHMMSS>[-n]`, and the store starts
    /// with the values that could be read from it (those before a break, every well-formed one
    /// otherwise), written back at the next flush; the rest read as defaults. A problem, also logged,
    /// when the file cannot be used at all (its folder cannot be made, or a corrupt file cannot be
    /// moved aside); the store then works in memory only and writes nothing.
    static Status Open(const std::string& filePath);
    /// Reads the text of a settings file as Open would, without touching the store: the problem
    /// names `file` and the first bad value's place ("int.coins").
    static Status Check(const std::string& text, const std::string& file);
    static std::string DefaultDataDir();  ///< $XDG_DATA_HOME/holdrun, else $HOME/.local/share/holdrun

    // A key holds one type at a time: a Set of another type replaces it, a Get of another type
    // returns the default. Floats come back exactly, infinities too (any NaN as the quiet NaN);
    // strings are UTF-8, and bytes that are not are saved as U+FFFD.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);     ///< holds a value of any type
    static void DeleteKey(const std::string& key);  ///< no change when it is missing
    static void DeleteAll();

    /// Writes the file now if anything changed since the last write. True when the file holds the
    /// store; false when the write failed (logged; the store stays dirty) or no file is attached.
    static bool Save();
    static void FlushIfDirty();   ///< end of every frame: Save() only when something changed
    /// True once after each successful write of the file, for platforms whose file system needs
    /// copying to lasting storage (the browser's IndexedDB) after a write.
    static bool TakeWritten();
    static void Close();          ///< flush, then forget the file and the values
    static void ResetForTests();  ///< forget the file and the values without writing
};

}  // namespace hr
