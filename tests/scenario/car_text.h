// The text of a plain car file, shared by the scan suites and the native
// tests of the folder check (no system headers here).
#pragma once

#include <string>

namespace scanfiles {

// A car file: [SPAWN] Enabled=1, a position and the model, then `more`. The
// place is 150 m east of where the simulated game puts the player: too far
// for a spawn (140 m), not far enough to re-arm a waiting slot (160 m), so
// the world leaves these slots alone while the scan is looked at.
inline std::string Car(const std::string& model, const std::string& more = "") {
  return "[SPAWN]\r\nEnabled=1\r\n\r\n[POSITION]\r\nX=2645\r\nY=-1665\r\nZ=13.3\r\nAngle=90\r\nInterior=0\r\n\r\n"
         "[VEHICLE]\r\nModel=" +
         model + "\r\n\r\n" + more;
}

}  // namespace scanfiles
