// Transfers through libcurl's multi handle. Each request is one easy handle; its reply collects in a
// buffer capped at the request's size limit (a longer body aborts the transfer, whether or not the
// server announced its length).
#include "platform/native/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>

namespace hr {
namespace {

struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    size_t maxBytes = 0;
    bool tooLarge = false;
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

long Millis(double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000.0)); }

class CurlHttp final : public HttpBackend {
public:
    CurlHttp() {
        static bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        (void)initialised;
        multi_ = curl_multi_init();
    }
    ~CurlHttp() override {
        for (auto& [id, t] : transfers_) Drop(*t);
        curl_multi_cleanup(multi_);
    }

    void Start(uint64_t id, const HttpRequest& r) override {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->maxBytes = r.maxBytes;
        CURL* e = curl_easy_init();
        t->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!r.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(r.timeoutSeconds));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(std::min(r.connectTimeoutSeconds, r.timeoutSeconds)));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
        // Signals stay allowed: libcurl then ignores SIGPIPE while it works, so a server dropping the
        // connection cannot end the game, and its threaded resolver needs no alarm for time-outs.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 0L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CollectBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi_, e);
        transfers_[id] = std::move(t);
    }

    void Poll(double waitSeconds, const Finished& finished) override {
        int running = 0;
        curl_multi_perform(multi_, &running);
        if (waitSeconds > 0 && running > 0) {
            curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitSeconds * 1000), nullptr);
            curl_multi_perform(multi_, &running);
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            HttpReply reply = ReplyOf(*t, msg->data.result);
            uint64_t id = t->id;
            auto it = transfers_.find(id);
            Drop(*t);
            transfers_.erase(it);
            finished(id, std::move(reply));
        }
    }

    void Cancel(uint64_t id) override {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        Drop(*it->second);
        transfers_.erase(it);
    }

    size_t InFlight() const override { return transfers_.size(); }

private:
    static HttpReply ReplyOf(Transfer& t, CURLcode result) {
        HttpReply reply;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<int>(status);
        if (result == CURLE_OK) {
            reply.body = std::move(t.body);
            return reply;
        }
        if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            reply.error = "reply larger than " + std::to_string(t.maxBytes) + " bytes";
        } else {
            reply.error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
        }
        return reply;
    }

    void Drop(Transfer& t) {
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }

    CURLM* multi_ = nullptr;
    std::map<uint64_t, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<HttpBackend> MakeCurlHttpBackend() { return std::make_unique<CurlHttp>(); }

}  // namespace hr
