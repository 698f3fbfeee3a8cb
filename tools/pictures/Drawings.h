// The promoted apps' pictures, drawn here from flat shapes in the game's palette (no picture is ever
// downloaded or copied in): looping GIFs for the animated adverts and PNG stills. The same drawing at
// 480 x 480 is the decoding benchmark's animation. Integer and float arithmetic only (no trigonometry),
// so a drawing is the same bytes on every machine.
#pragma once

#include <string>

namespace hr::tools {

/// A ball hopping over blocks that scroll past, under a dithered sky; `variant` 0 is day, 1 is dusk.
std::string DrawHopGif(int width, int height, int frames, int variant = 0);
/// A kite gliding over rolling hills while clouds drift (a landscape picture).
std::string DrawGlideGif(int width, int height, int frames);
/// A grid of coloured tiles (a landscape still).
std::string DrawTilesPng(int width, int height);
/// A tower of stacked blocks (a portrait still).
std::string DrawStackPng(int width, int height);

}  // namespace hr::tools
