// Private to the anim module: the frame work of animators and clip players, and their reset.
#pragma once

namespace hr::detail {

/// Advances every enabled animator by the frame's time.
void AdvanceAnimators();
/// Advances every playing clip player.
void AdvanceClipPlayers();
/// Forgets the parameter problems already logged.
void ResetAnimatorReports();

}  // namespace hr::detail
