// Registration of the types the core layer itself defines.
#pragma once

namespace hr {
/// Registers Component, Behaviour, Transform and the shared presentation values (Rect, texture
/// names, TextAnchor, FontStyle); safe to call more than once.
void RegisterCoreTypes();
}  // namespace hr
