// Opening an address in the system (a store app or the browser). The platform installs how; until
// it does (headless runs, tests) addresses are only logged and remembered, so nothing outside the
// process is started by a simulation.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hr {

class UrlOpenerBackend {
public:
    virtual ~UrlOpenerBackend() = default;
    /// Hands the address to the system; false (and a log line) when that fails.
    virtual bool Open(const std::string& url) = 0;
};

class UrlOpener {
public:
    /// Opens `url` when it is an absolute address (a scheme, then no spaces or control characters;
    /// never starting with "-", so no program can take it for an option). Logs "OpenURL: <url>".
    static bool Open(const std::string& url);
    static void SetBackend(std::unique_ptr<UrlOpenerBackend> backend);  ///< null: log only
    /// Every address opened (or, without a backend, that would have been), oldest first.
    static const std::vector<std::string>& opened();
    static void ClearOpened();
    static bool IsOpenableAddress(const std::string& url);
};

}  // namespace hr
