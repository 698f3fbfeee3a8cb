// A private X server (Xvfb) for a test's lifetime, for tests that drive a real window. Include it
// after every other header: X's macros (None, True, ...) would spoil ours.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <X11/Xlib.h>

namespace hr::test {

// A private X server for the test's lifetime.
class Xvfb {
public:
    // Xvfb picks a free display itself and writes its number to a pipe (-displayfd), so two test
    // runs on one machine never race for the same display. -noreset keeps it from restarting (and
    // refusing connections meanwhile) each time its last client leaves, as happens between tests.
    bool Start(std::string* why) {
        int fds[2];
        if (pipe(fds) != 0) {
            *why = "no pipe for Xvfb";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "800x1100x24", "-nolisten", "tcp",
                   nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            *why = "Xvfb did not start (is the xvfb package installed?)";
            return false;
        }
        display_ = ":" + number;
        for (int i = 0; i < 100; ++i) {
            if (Display* d = XOpenDisplay(display_.c_str())) {
                XCloseDisplay(d);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        *why = "Xvfb did not answer on " + display_;
        return false;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace hr::test
