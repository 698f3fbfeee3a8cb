// Buffered JSON-lines files.
#include "platform/JsonLines.h"

#include <cerrno>
#include <cstring>

#include "core/Log.h"

namespace hr {

JsonLinesFile::~JsonLinesFile() { Close(); }

bool JsonLinesFile::Open(const std::string& path) {
    // Must run before path_ changes: lines still queued go to the old file, and a failed write
    // there is logged under the old name.
    Close();
    path_ = path;
    writeFailed_ = false;
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) {
        Log(path + ": cannot be opened for appending (" + std::strerror(errno) + "); its lines are dropped");
        return false;
    }
    return true;
}

void JsonLinesFile::Append(const std::string& line) {
    if (!file_) return;
    pending_ += line;
    pending_ += '\n';
}

void JsonLinesFile::Flush() {
    if (!file_ || pending_.empty()) return;
    bool ok = std::fwrite(pending_.data(), 1, pending_.size(), file_) == pending_.size();
    // fflush stands left of && so that it runs even after a short fwrite.
    ok = std::fflush(file_) == 0 && ok;
    if (!ok && !writeFailed_) Log(path_ + ": write failed (" + std::strerror(errno) + "); lines are lost");
    // A successful flush clears the flag, so a run of failures logs one line and a failure after a
    // success logs again.
    writeFailed_ = !ok;
    pending_.clear();
}

void JsonLinesFile::Close() {
    if (!file_) return;
    Flush();
    std::fclose(file_);
    file_ = nullptr;
    pending_.clear();
}

}  // namespace hr
