// The log's sinks: stderr, an optional append file and the live captures. One mutex guards them all,
// so a line from a worker thread never tears another line or races a capture being added.
#include "core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace hr {

namespace {

struct LogSinks {
    std::mutex mutex;
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::vector<LogCapture*> captures;  // in creation order; each one sees every line
};

// Never destroyed: statics torn down after us at exit may still want to log a last line.
LogSinks& Sinks() {
    static LogSinks* sinks = new LogSinks;
    return *sinks;
}

// One write per line so that a line is never split by another writer of stderr or the file.
void WriteLocked(LogSinks& sinks, std::string_view line) {
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    if (sinks.toStderr) std::fwrite(text.data(), 1, text.size(), stderr);
    if (sinks.file) {
        std::fwrite(text.data(), 1, text.size(), sinks.file);
        std::fflush(sinks.file);  // a crash right after the line should still leave it in the file
    }
}

}  // namespace

void Log(std::string_view line) {
    LogSinks& sinks = Sinks();
    std::lock_guard<std::mutex> lock(sinks.mutex);
    WriteLocked(sinks, line);
    for (LogCapture* capture : sinks.captures) capture->lines_.emplace_back(line);
}

bool LogToFile(const std::string& path) {
    LogSinks& sinks = Sinks();
    std::unique_lock<std::mutex> lock(sinks.mutex);
    if (path.empty()) {
        if (sinks.file) std::fclose(sinks.file);
        sinks.file = nullptr;
        return true;
    }
    std::FILE* opened = std::fopen(path.c_str(), "a");
    if (!opened) {
        // Keep the file we had: losing the log because a new path was bad would hide the reason.
        std::string why = std::generic_category().message(errno);
        lock.unlock();
        Log("Log: cannot open " + path + " for appending: " + why);
        return false;
    }
    if (sinks.file) std::fclose(sinks.file);
    sinks.file = opened;
    return true;
}

void LogToStderr(bool on) {
    LogSinks& sinks = Sinks();
    std::lock_guard<std::mutex> lock(sinks.mutex);
    sinks.toStderr = on;
}

LogCapture::LogCapture() {
    LogSinks& sinks = Sinks();
    std::lock_guard<std::mutex> lock(sinks.mutex);
    sinks.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogSinks& sinks = Sinks();
    std::lock_guard<std::mutex> lock(sinks.mutex);
    // Captures usually end in reverse order, but nothing requires it.
    auto it = std::find(sinks.captures.begin(), sinks.captures.end(), this);
    if (it != sinks.captures.end()) sinks.captures.erase(it);
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

}  // namespace hr
