// The coroutine promise of routines; scheduling lives in the runtime.
#include "core/Routine.h"

#include <exception>
#include <string>

#include "core/Log.h"
#include "core/Runtime.h"

namespace hr {
namespace detail {

Routine RoutinePromise::get_return_object() {
    return Routine(coro::coroutine_handle<RoutinePromise>::from_promise(*this));
}

void RoutinePromise::unhandled_exception() {
#if defined(__cpp_exceptions)
    // A throwing routine ends there; the awaiting routine, if any, goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log("Routine stopped by an exception");
    }
#endif
    // Built without exceptions (the browser) a throw ends the program where it happens, so no
    // routine gets here.
}

void SuspendCurrentRoutine(coro::coroutine_handle<> where, WaitKind kind, double amount,
                           std::function<bool()> until) {
    Runtime::Get().SuspendCurrent(where, kind, amount, std::move(until));
}

}  // namespace detail

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

}  // namespace hr
