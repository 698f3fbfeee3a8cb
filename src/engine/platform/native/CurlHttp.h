// The native HTTP backend: libcurl's multi interface, driven from the main thread by the client's
// frame hook (no threads of its own). HTTPS only, redirects included; peer and host always verified.
#pragma once

#include <memory>

#include "platform/Http.h"

namespace hr {

std::unique_ptr<HttpBackend> MakeCurlHttpBackend();

}  // namespace hr
