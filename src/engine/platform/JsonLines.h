// An append-only file of JSON lines (ads.jsonl, analytics.jsonl) that never holds up the frame: lines
// are collected in memory as they come and written in one go at the end of the frame (the owner's
// end-of-frame hook calls Flush) and when the file is closed.
#pragma once

#include <cstdio>
#include <string>

namespace hr {

class JsonLinesFile {
public:
    JsonLinesFile() = default;
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    /// Appends to `path` from now on (an open file is closed first). False, and logged, when the
    /// file cannot be opened; lines are then dropped.
    bool Open(const std::string& path);
    /// Queues one line (a serialised JSON object without its newline).
    void Append(const std::string& line);
    /// Writes the queued lines. A failed write is logged once and the lines are dropped, so a full
    /// disk never grows the queue without bound.
    void Flush();
    /// Flushes and closes; later lines are dropped.
    void Close();

    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string pending_;
    bool writeFailed_ = false;
};

}  // namespace hr
