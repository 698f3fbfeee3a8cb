// Timed routines: C++20 coroutines owned by a behaviour.
//
//   Routine Blink(Light* l) {
//       for (;;) { l->SetEnabled(!l->enabled()); co_await wait_seconds(0.5f); }
//   }
//   StartRoutine(Blink(light));
//
// A routine runs to its first suspension when started. It may await the waits below or another
// routine (which then runs to completion before the awaiting one goes on). It stops when its owner's
// object is deactivated or destroyed, or through StopRoutine / StopAllRoutines; disabling the
// behaviour alone does not stop it.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Coro.h"

namespace hr {

class Routine;

namespace detail {

enum class WaitKind : uint8_t { None, Seconds, Realtime, NextFrame, FixedUpdate, EndOfFrame, Until };

struct RoutinePromise {
    coro::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    Routine get_return_object();
    coro::suspend_always initial_suspend() noexcept { return {}; }
    // A finished routine always stops at its end; the runtime then resumes the routine that awaited
    // it (a trampoline rather than symmetric transfer, which WebAssembly cannot do without tail calls).
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

/// Records what the running routine waits for; called by the awaiters below.
void SuspendCurrentRoutine(coro::coroutine_handle<> where, WaitKind kind, double amount,
                           std::function<bool()> until = {});

struct WaitAwaiter {
    WaitKind kind;
    double amount;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) { SuspendCurrentRoutine(h, kind, amount, std::move(until)); }
    void await_resume() const noexcept {}
};

}  // namespace detail

/// A coroutine owned by a behaviour (or awaited by another routine). Move-only; owns its frame.
class Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine runs it at once; the awaiting one goes on when it finishes (at once, if it
    // never waits).
    bool await_ready() const noexcept { return done(); }
    bool await_suspend(coro::coroutine_handle<> awaiting) {
        handle_.promise().continuation = awaiting;
        handle_.resume();
        return !handle_.done();
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

/// Identifies a started routine for StopRoutine. Zero is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// Resume on the first frame after `seconds` of scaled time have passed, counted from the end of
/// the current frame. Zero or less resumes next frame.
inline detail::WaitAwaiter wait_seconds(float seconds) { return {detail::WaitKind::Seconds, seconds, {}}; }
/// The same in unscaled (real) time: goes on while the time scale is 0.
inline detail::WaitAwaiter wait_realtime(float seconds) { return {detail::WaitKind::Realtime, seconds, {}}; }
/// Resume in the next frame's update phase, after every Update.
inline detail::WaitAwaiter next_frame() { return {detail::WaitKind::NextFrame, 0, {}}; }
/// Resume after the next fixed step's physics and contact messages.
inline detail::WaitAwaiter fixed_update() { return {detail::WaitKind::FixedUpdate, 0, {}}; }
/// Resume at the end of this frame, after every LateUpdate.
inline detail::WaitAwaiter end_of_frame() { return {detail::WaitKind::EndOfFrame, 0, {}}; }
/// Resume in the first update phase (from the next frame on) in which `condition` holds.
inline detail::WaitAwaiter wait_until(std::function<bool()> condition) {
    return {detail::WaitKind::Until, 0, std::move(condition)};
}

}  // namespace hr
