// The browser's side of the network services: HTTPS requests through the page's fetch() and
// addresses opened with window.open, plus the run settings a page may give the game before it
// starts (`window.holdrunSettings`, an object of text values, such as the promotion server's
// address "promo.base").
#pragma once

#include <memory>

#include "platform/Http.h"
#include "platform/UrlOpener.h"

namespace hr {

/// Requests through fetch(): the browser verifies the server (a page served over https cannot
/// reach http), an AbortController ends a transfer at its time-out or once its body passes the
/// size cap, and a reply is copied into the program only when it fits. Replies arrive through the
/// page's event loop, between frames; `Poll` hands them over and never waits.
std::unique_ptr<HttpBackend> MakeBrowserHttpBackend();
/// window.open in a new browsing context, without access back to the game's page.
std::unique_ptr<UrlOpenerBackend> MakeBrowserUrlOpener();
/// Copies `window.holdrunSettings` (when the page defines it) into the run settings.
void ReadPageSettings();

}  // namespace hr
