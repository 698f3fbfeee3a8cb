// Checking and handing over addresses to open.
#include "platform/UrlOpener.h"

#include "core/Log.h"

namespace hr {
namespace {

struct State {
    std::unique_ptr<UrlOpenerBackend> backend;
    std::vector<std::string> opened;
};

State& S() {
    static State s;
    return s;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool UrlOpener::IsOpenableAddress(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= url.size()) return false;
    if (!IsAlpha(url[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsOpenableAddress(url)) {
        Log("OpenURL: refused, not an address: " + url);
        return false;
    }
    Log("OpenURL: " + url);
    S().opened.push_back(url);
    return S().backend ? S().backend->Open(url) : true;
}

void UrlOpener::SetBackend(std::unique_ptr<UrlOpenerBackend> backend) { S().backend = std::move(backend); }
const std::vector<std::string>& UrlOpener::opened() { return S().opened; }
void UrlOpener::ClearOpened() { S().opened.clear(); }

}  // namespace hr
