// The configuration of one parked car, as read from its INI file.
#pragma once

#include <stdint.h>

namespace zeb {

constexpr int32_t kMaxTrailers = 10;
constexpr int32_t kColorChannels = 4;

struct CarConfig {
  int32_t model;     // resolved id of [VEHICLE] Model
  int32_t interior;  // game area, 0 = the outside world
  float x, y, z;     // game units
  float angle;       // heading in degrees

  // Variant numbers: 0 = none, n = the n-th variant registered for the model.
  int32_t frontBumper;
  int32_t sideSkirt;
  int32_t rearBumper;
  int32_t spoiler;
  int32_t exhaust;
  int32_t hood;
  int32_t roof;
  int32_t grill;
  int32_t lights;
  int32_t wheelType;
  int32_t paintjob;

  int32_t nitro;       // 0 none, 1 x2, 2 x5, 3 x10, 4 manual mode
  int32_t hydraulics;  // 0/1
  int32_t stereo;      // 0/1
  int32_t color[kColorChannels];  // -1 = the game's default for that channel
  int32_t bomb;        // 0/1

  int32_t neonRed, neonGreen, neonBlue;  // all 0 while neonOn is 0
  int32_t neonOn;

  // Entries at trailerCount and above are meaningless.
  int32_t trailerModel[kMaxTrailers];
  int32_t trailerColor[kMaxTrailers][kColorChannels];
  float trailerAngle[kMaxTrailers];     // degrees, relative to the vehicle in front
  uint8_t trailerAngleSet[kMaxTrailers];
  int32_t trailerCount;                 // 0..10
};

}  // namespace zeb
