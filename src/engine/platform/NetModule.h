// Registration of the network-facing platform types (the animated-picture player) and the HTTP
// client's delivery between frames.
#pragma once

namespace hr {

void RegisterNetTypes();
/// Delivers finished HTTP transfers at the start of every frame; an engine reset cancels requests
/// in flight and forgets the opened addresses.
void InstallNet();

}  // namespace hr
