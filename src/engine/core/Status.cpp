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

namespace detail {

void AssertFailed(const char* cond, const char* why, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, why, cond);
    std::fflush(stderr);
    std::abort();
}

}  // namespace detail
}  // namespace hr
