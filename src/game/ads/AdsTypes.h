// Registration of the advertising subsystem's types.
#pragma once

namespace hr::game {

/// Registers JCBridge, AdvertHandler and their enums, and gives their static events their first
/// empty handlers (again on every runtime reset). Idempotent.
void RegisterAdsTypes();

}  // namespace hr::game
