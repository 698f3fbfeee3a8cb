// The platform services' entry points: adverts, haptics, analytics, HTTP and the GIF player.
#pragma once

#include <cstdint>
#include <string>

namespace hr {

/// Registers the house adverts' components, the GIF player and the haptics' statics.
void RegisterPlatformTypes();
/// Plugs the services into the frame: advert callbacks, input and finished HTTP transfers at the
/// frame's start, their log files written at its end; a runtime reset gives a clean advertising
/// service, cancels requests in flight and forgets the opened addresses.
void InstallPlatform();

/// What a run gives the services (the scene runner and the player pass their options on).
struct ServiceOptions {
    std::string dataDir;     ///< ads.jsonl and analytics.jsonl go here; "" writes neither
    double adFill = 1;       ///< house adverts' fill rate, 0..1
    double adLatency = 0.5;  ///< house adverts' load latency, seconds
    uint32_t seed = 1;       ///< which house-advert loads fill
};
/// Starts the services for a run (the advertising service afresh, the log files appending).
void OpenServices(const ServiceOptions& options);
/// Writes what the services hold and closes their files (end of a run).
void CloseServices();

}  // namespace hr
