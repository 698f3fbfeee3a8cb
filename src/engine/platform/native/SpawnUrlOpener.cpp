// posix_spawnp of the opener program. Children are reaped without blocking on every later open and
// when the opener goes away, so none lingers for long.
#include "platform/native/SpawnUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "core/Log.h"

extern char** environ;

namespace hr {
namespace {

class SpawnUrlOpener final : public UrlOpenerBackend {
public:
    explicit SpawnUrlOpener(std::string program) : program_(std::move(program)) {}
    ~SpawnUrlOpener() override {
        for (pid_t pid : children_) waitpid(pid, nullptr, WNOHANG);
    }

    bool Open(const std::string& url) override {
        Reap();
        std::string program = program_, address = url;
        char* argv[] = {program.data(), address.data(), nullptr};
        pid_t pid = 0;
        int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
        if (err != 0) {
            Log("OpenURL: cannot start " + program_ + ": " + std::strerror(err));
            return false;
        }
        children_.push_back(pid);
        return true;
    }

private:
    void Reap() {
        std::vector<pid_t> running;
        for (pid_t pid : children_)
            if (waitpid(pid, nullptr, WNOHANG) == 0) running.push_back(pid);
        children_ = std::move(running);
    }

    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace

std::unique_ptr<UrlOpenerBackend> MakeSpawnUrlOpener(std::string program) {
    return std::make_unique<SpawnUrlOpener>(std::move(program));
}

}  // namespace hr
