// Runs a shell command line and takes what it prints and its exit code (tests of the executable).
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace hr::test {

struct CommandRun {
    int code = -1;    ///< the exit code, -1 when the command did not exit normally
    std::string out;  ///< what it printed on stdout (and stderr, when the line sends it there)
};

inline CommandRun RunCommand(const std::string& line) {
    CommandRun r;
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace hr::test
