// fetch(), window.open and the page's settings, reached through small JavaScript functions. A
// transfer's state lives on the C++ side; the script only streams the body, counts it against the
// cap and, at the end, asks for a buffer of the right size to copy it into.
#include "platform/web/WebNetwork.h"

#include <emscripten.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Settings.h"

namespace hr {
namespace {

struct Transfer {
    std::string body;       // the reply, or the error's text when `failed`
    int status = 0;
    bool finished = false;
    bool failed = false;
};

std::map<int, Transfer>& Transfers() {
    static std::map<int, Transfer> transfers;
    return transfers;
}

}  // namespace
}  // namespace hr

// Called by the script when a transfer ends: a buffer of `length` bytes to copy the body (or the
// error's text) into, null when the transfer was cancelled meanwhile.
extern "C" EMSCRIPTEN_KEEPALIVE char* hr_web_fetch_buffer(int id, int length) {
    auto it = hr::Transfers().find(id);
    if (it == hr::Transfers().end() || length < 0) return nullptr;
    it->second.body.resize(size_t(length));
    return it->second.body.data();
}

// Called by the script after the copy: status 0 and `failed` when no reply arrived.
extern "C" EMSCRIPTEN_KEEPALIVE void hr_web_fetch_done(int id, int status, int failed) {
    auto it = hr::Transfers().find(id);
    if (it == hr::Transfers().end()) return;
    it->second.status = status;
    it->second.failed = failed != 0;
    it->second.finished = true;
}

// The transfer: streamed so that the cap is kept while the body arrives, not after.
EM_JS(void, hr_web_fetch_start, (int id, const char* url, int timeoutMs, double maxBytes), {
    const fetches = Module.hrFetches || (Module.hrFetches = new Map());
    const controller = new AbortController();
    let why = "";
    const timer = setTimeout(function () { why = "timed out"; controller.abort(); }, timeoutMs);
    fetches.set(id, controller);
    const finish = function (status, bytes, failed) {
        clearTimeout(timer);
        if (!fetches.delete(id)) return;  // cancelled
        const ptr = _hr_web_fetch_buffer(id, bytes.length);
        if (ptr) HEAPU8.set(bytes, ptr);  // HEAPU8 read after the call: the buffer may have grown memory
        _hr_web_fetch_done(id, status, failed ? 1 : 0);
    };
    const fail = function (text) { finish(0, new TextEncoder().encode(text), true); };
    fetch(UTF8ToString(url), { signal: controller.signal, credentials: "omit", cache: "no-store", redirect: "follow" })
        .then(async function (response) {
            // Redirects are followed, but only to https addresses (as natively).
            if (response.url && response.url.indexOf("https:") !== 0) {
                why = "redirected to an address that is not https";
                throw new Error(why);
            }
            const reader = response.body ? response.body.getReader() : null;
            const chunks = [];
            let total = 0;
            while (reader) {
                const part = await reader.read();
                if (part.done) break;
                total += part.value.length;
                if (total > maxBytes) {
                    why = "reply larger than " + maxBytes + " bytes";
                    controller.abort();
                    throw new Error(why);
                }
                chunks.push(part.value);
            }
            const bytes = new Uint8Array(total);
            let at = 0;
            for (const c of chunks) { bytes.set(c, at); at += c.length; }
            finish(response.status, bytes, false);
        })
        .catch(function (e) { fail(why || String((e && e.message) || e)); });
});

EM_JS(void, hr_web_fetch_cancel, (int id), {
    const fetches = Module.hrFetches;
    const controller = fetches && fetches.get(id);
    if (!controller) return;
    fetches.delete(id);
    controller.abort();
});

EM_JS(void, hr_web_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

// The page's settings as "key\nvalue\n" pairs (values without line breaks), in a buffer the
// script fills; 0 when the page gives none.
EM_JS(int, hr_web_settings_length, (), {
    const s = typeof window !== "undefined" && window.holdrunSettings;
    if (!s || typeof s !== "object") return 0;
    const lf = String.fromCharCode(10), cr = String.fromCharCode(13);  // (escapes do not survive the macro)
    let text = "";
    for (const key of Object.keys(s)) {
        const value = String(s[key]);
        if ((key + value).indexOf(lf) >= 0 || (key + value).indexOf(cr) >= 0) continue;
        text += key + lf + value + lf;
    }
    Module.hrSettingsText = text;
    return lengthBytesUTF8(text);
});
EM_JS(void, hr_web_settings_copy, (char* out, int size), {
    stringToUTF8(Module.hrSettingsText || "", out, size);
    Module.hrSettingsText = "";
});

namespace hr {
namespace {

class BrowserHttp final : public HttpBackend {
public:
    void Start(uint64_t id, const HttpRequest& request) override {
        int key = static_cast<int>(id);  // ids count up from 1; a run makes far fewer than 2^31
        Transfers()[key] = Transfer{};
        ids_[key] = id;
        // The browser has only one time-out for a fetch: the whole transfer's.
        hr_web_fetch_start(key, request.url.c_str(), static_cast<int>(request.timeoutSeconds * 1000),
                           static_cast<double>(request.maxBytes));
    }

    void Poll(double /*waitSeconds*/, const Finished& finished) override {
        std::vector<std::pair<uint64_t, HttpReply>> done;
        for (auto it = Transfers().begin(); it != Transfers().end();) {
            if (!it->second.finished) {
                ++it;
                continue;
            }
            HttpReply reply;
            reply.status = it->second.failed ? 0 : it->second.status;
            (it->second.failed ? reply.error : reply.body) = std::move(it->second.body);
            if (it->second.failed && reply.error.empty()) reply.error = "no reply";
            done.push_back({ids_[it->first], std::move(reply)});
            ids_.erase(it->first);
            it = Transfers().erase(it);
        }
        for (auto& [id, reply] : done) finished(id, std::move(reply));
    }

    void Cancel(uint64_t id) override {
        int key = static_cast<int>(id);
        hr_web_fetch_cancel(key);
        Transfers().erase(key);
        ids_.erase(key);
    }

    size_t InFlight() const override { return Transfers().size(); }

    ~BrowserHttp() override {
        for (auto& [key, id] : ids_) hr_web_fetch_cancel(key);
        Transfers().clear();
    }

private:
    std::map<int, uint64_t> ids_;
};

class BrowserUrlOpener final : public UrlOpenerBackend {
public:
    bool Open(const std::string& url) override {
        hr_web_open_url(url.c_str());
        return true;
    }
};

}  // namespace

std::unique_ptr<HttpBackend> MakeBrowserHttpBackend() { return std::make_unique<BrowserHttp>(); }
std::unique_ptr<UrlOpenerBackend> MakeBrowserUrlOpener() { return std::make_unique<BrowserUrlOpener>(); }

void ReadPageSettings() {
    int length = hr_web_settings_length();
    if (length <= 0) return;
    std::string text(size_t(length) + 1, '\0');
    hr_web_settings_copy(text.data(), length + 1);
    text.resize(size_t(length));
    size_t at = 0;
    while (at < text.size()) {
        size_t keyEnd = text.find('\n', at);
        if (keyEnd == std::string::npos) break;
        size_t valueEnd = text.find('\n', keyEnd + 1);
        if (valueEnd == std::string::npos) break;
        Settings::Set(text.substr(at, keyEnd - at), text.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        at = valueEnd + 1;
    }
}

}  // namespace hr
