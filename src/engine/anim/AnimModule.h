// The anim module's entry points.
#pragma once

namespace hr {

/// Registers the Animator, its controller asset kind and records, state hooks' base, and the clip player.
void RegisterAnimTypes();
/// Advances animators and clip players after every frame's Update, and resets the module's caches.
void InstallAnim();

}  // namespace hr
