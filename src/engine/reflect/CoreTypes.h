#pragma once

namespace hr {
/// Registers Component, Behaviour and Transform; safe to call more than once.
void RegisterCoreTypes();
}  // namespace hr
