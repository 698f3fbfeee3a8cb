// Events with an immutable handler list that is swapped atomically, so raising needs no check and
// concurrent subscriptions never lose one another. Handlers run in subscription order.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hr {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    /// Identifies a subscription for Unsubscribe.
    using Token = uint64_t;

    Event() : list_(std::make_shared<const List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Token Subscribe(Handler h) {
        Token token = nextToken_.fetch_add(1) + 1;
        // Copied, not moved: a lost compare-and-exchange runs the edit again.
        Exchange([&](List& l) { l.push_back({token, h}); });
        return token;
    }
    void Unsubscribe(Token token) {
        Exchange([&](List& l) {
            for (auto it = l.begin(); it != l.end(); ++it)
                if (it->token == token) { l.erase(it); break; }
        });
    }
    void Clear() { Exchange([](List& l) { l.clear(); }); }

    /// Calls every handler subscribed at the moment of raising.
    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = std::atomic_load(&list_);
        for (const Entry& e : *snapshot) e.handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }
    size_t size() const { return std::atomic_load(&list_)->size(); }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <class Edit>
    void Exchange(Edit&& edit) {
        std::shared_ptr<const List> seen = std::atomic_load(&list_);
        for (;;) {
            auto next = std::make_shared<List>(*seen);
            edit(*next);
            std::shared_ptr<const List> desired = std::move(next);
            if (std::atomic_compare_exchange_strong(&list_, &seen, desired)) return;
        }
    }

    std::shared_ptr<const List> list_;
    std::atomic<uint64_t> nextToken_{0};
};

}  // namespace hr
