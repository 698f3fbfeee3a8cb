// Opening addresses natively: a program (xdg-open by default) started with the address as its one
// argument through posix_spawnp, never through a shell, so nothing in the address is interpreted.
#pragma once

#include <memory>
#include <string>

#include "platform/UrlOpener.h"

namespace hr {

/// `program` is found on PATH unless it contains a "/".
std::unique_ptr<UrlOpenerBackend> MakeSpawnUrlOpener(std::string program = "xdg-open");

}  // namespace hr
