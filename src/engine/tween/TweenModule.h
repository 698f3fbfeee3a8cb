// The tween module's entry points for engine start-up and the frame loop.
#pragma once

namespace hr {

/// Registers the easing and loop enumerations so scene files can name them.
void RegisterTweenTypes();
/// Plugs the tween step into FramePhase::AfterUpdate and clears all tweens on Runtime::Reset.
void InstallTweens();
/// Advances every tween by this frame's Time::deltaTime (unscaled for those ignoring the time
/// scale). The frame hook calls it; benchmarks and tools may call it directly.
void UpdateTweens();

}  // namespace hr
