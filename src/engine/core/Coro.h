// One name for the coroutine machinery on both toolchains: libstdc++ has <coroutine>, emscripten's
// libc++ only <experimental/coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace hr::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace hr::coro
#else
#include <experimental/coroutine>
namespace hr::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace hr::coro
#endif
