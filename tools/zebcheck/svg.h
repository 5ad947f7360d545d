// The map of a checked folder as one SVG document: the zones as outlines with
// their names, every car of the outside world at its place pointing in its
// heading, coloured by outcome, and the cars of interiors (and those without
// a usable place) listed beside the map. Each car's tooltip holds its file
// name and its problems.
#pragma once

#include <string>
#include <vector>

#include "check.h"
#include "game_data.h"

namespace zebcheck {

// The map's scale: the game world (-3000..3000 on both axes) in this many
// pixels, north up.
constexpr float kMapPixels = 900.0f;
constexpr float kWorldHalf = 3000.0f;
float MapX(float worldX);
float MapY(float worldY);

std::string BuildMapSvg(const std::vector<CarReport>& reports, const GameData& game);

}  // namespace zebcheck
