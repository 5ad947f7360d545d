// The map of a checked folder as one HTML page that any browser opens from
// the disk: the districts of the game with one name each (the three cities
// large), every car of the outside world at its place pointing in its
// heading, coloured by outcome, with its file name and problems on hover; a
// legend of the outcomes, and the cars of interiors (and those without a
// usable place) in a list beside the map. The wheel zooms and a drag moves
// the map; car markers and names keep their size on the screen, and the
// names shown are those that fit without overlapping, more as one zooms in.
#pragma once

#include <string>
#include <vector>

#include "check.h"
#include "game_data.h"

namespace zebcheck {

// The map's scale: the game world (-3000..3000 on both axes) in this many
// pixels at the first view, north up.
constexpr float kMapPixels = 900.0f;
constexpr float kWorldHalf = 3000.0f;
float MapX(float worldX);
float MapY(float worldY);

std::string BuildMapPage(const std::vector<CarReport>& reports, const GameData& game);

}  // namespace zebcheck
