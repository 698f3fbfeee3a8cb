/*
 * Builds the text and place paths of problems as they pass up through nested readers, and ends the
 * process on a failed assertion. Within uses JoinPlace when the problem names no file yet, and
 * ToString when it came from another file.
 */
#include "core/Status.h"

#include <cstdio>
#include <cstdlib>

namespace hr {

std::string Problem::ToString() const {
    std::string out;
    for (const std::string* part : {&file, &place, &message}) {
        if (part->empty()) continue;
        if (!out.empty()) out += ": ";
        out += *part;
    }
    return out;
}

std::string JoinPlace(const std::string& outer, const std::string& inner) {
    if (outer.empty()) return inner;
    if (inner.empty()) return outer;
    return inner[0] == '[' ? outer + inner : outer + "." + inner;
}

Problem Problem::Within(const std::string& outerFile, const std::string& outerPlace) const {
    if (file.empty()) return {outerFile, JoinPlace(outerPlace, place), message};
    if (file == outerFile) return *this;  // already placed in that file
    // The inner file and place survive only as text inside the message from here on.
    return {outerFile, outerPlace, ToString()};
}

namespace detail {

void AssertFailed(const char* cond, const char* why, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, why, cond);
    // Flushed by hand because abort need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace detail
}  // namespace hr
