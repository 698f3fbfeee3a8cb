// Registration of the cross-promotion's components.
#pragma once

namespace hr::game {

/// Registers AppPromoButton, AppPromoTransform, AppPromoCanvas and the frame markers, and resets the
/// promotion's shared state with every engine reset. Idempotent; call after hr::InitEngine().
void RegisterPromoTypes();

}  // namespace hr::game
