// The engine's log: plain text lines without levels, to stderr and optionally a file.
// Tests capture lines with LogCapture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hr {

/// Writes one line (a newline is added) to every sink.
void Log(std::string_view line);

/// Also write every line to this file (appending); an empty path closes it. Returns false, and logs
/// why, when the file cannot be opened.
bool LogToFile(const std::string& path);

/// Turn the stderr sink off or on (the scene runner keeps stdout for dumps; stderr stays on).
void LogToStderr(bool on);

/// Collects every line logged while it lives (nests; each capture sees all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;  ///< some line contains the fragment
    int Count(std::string_view fragment) const;       ///< lines containing the fragment
    void Clear() { lines_.clear(); }

private:
    friend void Log(std::string_view line);
    std::vector<std::string> lines_;
};

}  // namespace hr
