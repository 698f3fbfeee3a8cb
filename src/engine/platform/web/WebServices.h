// The browser's stand-ins for the device services: haptic pulses through navigator.vibrate, HTTPS
// requests through fetch(), store pages opened with window.open.
#pragma once

namespace hr {

/// Plugs the browser's backends into the platform services. Call once at start.
void InstallWebServices();

}  // namespace hr
