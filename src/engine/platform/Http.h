// HTTPS GET requests for game code: started at once, answered on the main thread between frames.
//
//   auto call = Http::Get({"https://example.org/list"});
//   co_await wait_http(call);                    // inside a routine
//   if (call->reply().ok()) Use(call->reply().body);
//
// A platform backend does the transfers (libcurl's multi interface natively, the browser's fetch on
// the web); the frame hook `Deliver` hands finished ones over at the start of a frame, so callers
// never see a reply in the middle of their own code. Only absolute https:// addresses are fetched,
// and the server's certificate is always verified (against the system's authorities, or against a
// given file of them for test servers). Every request has a time-out and a size cap.
//
// A call nobody waits for any more (its routine stopped, its object destroyed) still runs to its end,
// as a request once sent is sent; its reply is simply dropped. An engine reset cancels everything.
//
// Lockstep mode (headless runs): each delivery first waits for every transfer in flight, so a request
// started in one frame is always answered at the start of the next, whatever the network's speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Routine.h"

namespace hr {

struct HttpRequest {
    std::string url;                    ///< an absolute https:// address
    double timeoutSeconds = 20;         ///< the whole transfer, connecting included
    double connectTimeoutSeconds = 10;  ///< reaching the server and the TLS handshake
    size_t maxBytes = 2 * 1024 * 1024;  ///< a longer reply fails
    std::string caFile;                 ///< PEM file of authorities to trust instead of the system's
};

struct HttpReply {
    int status = 0;      ///< the HTTP status; 0 when no reply arrived
    std::string error;   ///< "" when the transfer completed, else why not (network, TLS, time-out, size)
    std::string body;    ///< the reply's bytes, text or binary

    /// The transfer completed, whatever the status.
    bool transportOk() const { return error.empty(); }
    /// The transfer completed with a 2xx status.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

/// One request; shared between its caller and the client until answered.
class HttpCall {
public:
    explicit HttpCall(std::string url) : url_(std::move(url)) {}
    bool done() const { return done_; }
    const HttpReply& reply() const { return reply_; }  ///< valid once done
    const std::string& url() const { return url_; }
    /// Stops the transfer; the call is done at once with the error "cancelled".
    void Cancel();

private:
    friend class Http;
    std::string url_;
    uint64_t id_ = 0;
    bool done_ = false;
    HttpReply reply_;
};

/// What a platform provides: transfers identified by the client's ids.
class HttpBackend {
public:
    using Finished = std::function<void(uint64_t id, HttpReply reply)>;
    virtual ~HttpBackend() = default;
    virtual void Start(uint64_t id, const HttpRequest& request) = 0;
    /// Advances the transfers, waiting up to `waitSeconds` for progress, and reports each finished one.
    virtual void Poll(double waitSeconds, const Finished& finished) = 0;
    virtual void Cancel(uint64_t id) = 0;
    virtual size_t InFlight() const = 0;
};

class Http {
public:
    /// Starts a GET. A bad address, or a platform without a backend, fails at the next delivery.
    static std::shared_ptr<HttpCall> Get(HttpRequest request);
    /// Installs the platform's transfers (null: none, every request fails). Cancels what is in flight.
    static void SetBackend(std::unique_ptr<HttpBackend> backend);
    static bool HasBackend();
    static void SetLockstep(bool on);
    static bool lockstep();
    /// The frame hook: finished transfers make their calls done (waiting for all of them in lockstep).
    static void Deliver();
    /// Blocks until nothing is in flight or `maxSeconds` have passed, then delivers (tests, tools).
    static void WaitForAll(double maxSeconds);
    /// Cancels every request (engine reset).
    static void CancelAll();
    static size_t InFlight();  ///< requests started and not yet delivered

    /// Whether `url` is an absolute https:// address with a host and nothing that could split it
    /// (spaces, control characters).
    static bool IsHttpsAddress(const std::string& url);

private:
    friend class HttpCall;
    static void CancelCall(HttpCall& call);
    static void Finish(uint64_t id, HttpReply reply);
};

/// Inside a routine: resumes in the first frame in which the call is done.
inline detail::WaitAwaiter wait_http(std::shared_ptr<HttpCall> call) {
    return wait_until([call = std::move(call)] { return call->done(); });
}

}  // namespace hr
