// The HTTP client's bookkeeping: ids, calls waiting for their replies, delivery between frames.
#include "platform/Http.h"

#include <chrono>
#include <map>
#include <vector>


namespace hr {
namespace {

// Tracks each request from Get until its reply is written into the shared HttpCall. Get registers
// the call in `pending` and either starts it on the backend or queues a refusal. Deliver then
// passes refusals and backend results to Finish, the step that fills in the reply and marks the
// call done. Cancelling takes the call out of `pending`, so a result arriving later finds no entry
// and is ignored.
struct Client {
    std::unique_ptr<HttpBackend> backend;
    std::map<uint64_t, std::shared_ptr<HttpCall>> pending;  // started, not yet delivered
    std::vector<std::pair<uint64_t, HttpReply>> failedEarly; // refused before reaching the backend
    // Ids go up and are not reused, so a late reply cannot land on a newer call.
    uint64_t nextId = 1;
    bool lockstep = false;
};

Client& C() {
    static Client c;
    return c;
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool Http::IsHttpsAddress(const std::string& url) {
    static const std::string scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (IsAsciiAlpha(c)) c = static_cast<char>(c | 0x20);
        if (c != scheme[i]) return false;
    }
    // Unsigned, so that bytes from 0x80 up do not count as negative and fail the `<= 0x20` test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow: not empty, not starting a path, query or user part.
    char first = url[scheme.size()];
    return first != '/' && first != '?' && first != '#' && first != '@' && first != ':';
}

std::shared_ptr<HttpCall> Http::Get(HttpRequest request) {
    Client& c = C();
    auto call = std::make_shared<HttpCall>(request.url);
    call->id_ = c.nextId++;
    // Registered before anything can finish it, since Finish drops ids it does not find here.
    c.pending[call->id_] = call;
    if (!IsHttpsAddress(request.url)) {
        // Queued, not finished here: the caller gets a call that is not done yet, as with a real
        // transfer, and sees the error after Deliver.
        c.failedEarly.push_back({call->id_, HttpReply{0, "not an absolute https address", {}}});
    } else if (!c.backend) {
        c.failedEarly.push_back({call->id_, HttpReply{0, "no HTTP client on this platform", {}}});
    } else {
        c.backend->Start(call->id_, request);
    }
    return call;
}

void Http::SetBackend(std::unique_ptr<HttpBackend> backend) {
    // Must come before the swap, so the cancellations reach the backend that started the
    // transfers.
    CancelAll();
    C().backend = std::move(backend);
}

bool Http::HasBackend() { return C().backend != nullptr; }
void Http::SetLockstep(bool on) { C().lockstep = on; }
bool Http::lockstep() { return C().lockstep; }

size_t Http::InFlight() { return C().pending.size(); }

void Http::Finish(uint64_t id, HttpReply reply) {
    Client& c = C();
    auto it = c.pending.find(id);
    if (it == c.pending.end()) return;  // cancelled meanwhile
    std::shared_ptr<HttpCall> call = std::move(it->second);
    c.pending.erase(it);
    call->reply_ = std::move(reply);
    call->done_ = true;
}

void Http::Deliver() {
    Client& c = C();
    std::vector<std::pair<uint64_t, HttpReply>> early;
    early.swap(c.failedEarly);
    for (auto& [id, reply] : early) Finish(id, std::move(reply));
    if (!c.backend) return;
    HttpBackend::Finished finished = [](uint64_t id, HttpReply reply) { Finish(id, std::move(reply)); };
    if (!c.lockstep) {
        c.backend->Poll(0, finished);
        return;
    }
    // Every transfer ends by its own time-out at the latest, so this wait is bounded.
    while (c.backend->InFlight() > 0) c.backend->Poll(0.05, finished);
}

void Http::WaitForAll(double maxSeconds) {
    Client& c = C();
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    HttpBackend::Finished finished = [](uint64_t id, HttpReply reply) { Finish(id, std::move(reply)); };
    while (c.backend && c.backend->InFlight() > 0 && std::chrono::steady_clock::now() < end)
        c.backend->Poll(0.05, finished);
    // Also hands out the early refusals, which the loop above does not touch.
    Deliver();
}

void Http::CancelCall(HttpCall& call) {
    Client& c = C();
    if (call.done_) return;
    if (c.backend) c.backend->Cancel(call.id_);
    // This may drop the map's last reference, so the caller must hold its own while `call` is
    // written below.
    c.pending.erase(call.id_);
    call.reply_ = HttpReply{0, "cancelled", {}};
    call.done_ = true;
}

void HttpCall::Cancel() { Http::CancelCall(*this); }

void Http::CancelAll() {
    Client& c = C();
    // The copy keeps the calls alive and lets CancelCall erase from `pending` without upsetting
    // the iteration.
    std::vector<std::shared_ptr<HttpCall>> calls;
    for (auto& [id, call] : c.pending) calls.push_back(call);
    for (auto& call : calls) CancelCall(*call);
    c.failedEarly.clear();
}

}  // namespace hr
