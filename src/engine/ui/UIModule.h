// The ui module's entry points.
#pragma once

namespace hr {

/// Registers canvases, rect transforms, widgets, bindings and their enums.
void RegisterUITypes();
/// Dispatches pointer events in the input phase and lays the UI out at the end of every frame.
void InstallUI();

}  // namespace hr
