// The distance rules of parked cars: the 140/160/180 m boundaries compared
// squared, interiors, and places or positions that are not usable numbers.
#include "world/distance_rules.h"

#include <gtest/gtest.h>

#include <math.h>

#include "world/world_math.h"

namespace zeb {
namespace {

// Members not named here stay zero. The default height and angle are usable, so a test that varies
// only x and y measures the distance alone.
CarConfig Place(float x, float y, float z = 13.0f, float angle = 0.0f, int32_t interior = 0) {
  CarConfig config = {};
  config.x = x;
  config.y = y;
  config.z = z;
  config.angle = angle;
  config.interior = interior;
  return config;
}

TEST(DistanceRules, BoundariesAreInclusiveForSpawnAndPreloadAndExclusiveForFar) {
  // These fractions, and the sums with 140, 160 and 180, are exact in a float, so the squares come
  // out as exactly 19600, 25600 and 32400 and can be compared with EXPECT_EQ.
  const float x = 2490.5f, y = -1670.25f;
  EXPECT_EQ(PlaceSquaredDistance(Place(x, y), x + 140.0f, y), kSpawnSquared);
  EXPECT_EQ(PlaceSquaredDistance(Place(x, y), x, y - 180.0f), kPreloadSquared);
  const float at160 = PlaceSquaredDistance(Place(x, y), x - 160.0f, y);
  EXPECT_EQ(at160, kFarSquared);
  // Exactly 160 m is not yet far; 160.5 m, squared 25760.25, is.
  EXPECT_FALSE(IsFarFromPlace(0, 0, true, at160));
  EXPECT_TRUE(IsFarFromPlace(0, 0, true, PlaceSquaredDistance(Place(x, y), x - 160.5f, y)));
}

struct FarCase {
  const char* name;
  int32_t interior, playerArea;
  bool exteriorReady;
  float squaredDistance;
  bool far;
};

// For an exterior place (interior 0) the distance counts only while the player is outside and the
// exterior is ready; otherwise even 1e9 is not far. For an interior place, a player in another
// area is far at any distance, here 10 m, and exteriorReady does not hold the answer back.
TEST(DistanceRules, FarDependsOnTheAreaAndTheExterior) {
  const FarCase cases[] = {
      {"exterior near", 0, 0, true, 100.0f, false},
      {"exterior beyond 160 m", 0, 0, true, 25601.0f, true},
      {"exterior beyond 160 m, player inside", 0, 3, false, 1e9f, false},
      {"exterior beyond 160 m, exterior not ready", 0, 0, false, 1e9f, false},
      {"interior, player in it and near", 5, 5, false, 100.0f, false},
      {"interior, player in another one", 5, 6, false, 100.0f, true},
      {"interior, player outside", 5, 0, true, 100.0f, true},
      {"interior, player in it beyond 160 m", 5, 5, false, 25601.0f, true},
  };
  for (const FarCase& c : cases) {
    EXPECT_EQ(IsFarFromPlace(c.interior, c.playerArea, c.exteriorReady, c.squaredDistance), c.far) << c.name;
  }
}

// Height and angle take no part in the distance, yet a bad one makes the place unusable. The
// result must be infinity and not NaN: NaN fails every ordered comparison, so such a car would be
// neither near enough to spawn nor far.
TEST(DistanceRules, UnusablePlacesAndPositionsAreInfinitelyFar) {
  const CarConfig places[] = {Place(INFINITY, 0), Place(0, -INFINITY),  Place(NAN, 0),
                              Place(1e30f, 0),    Place(0, 0, 2e5f),    Place(0, 0, NAN),
                              Place(0, 0, 13, INFINITY), Place(0, 0, 13, 1e30f)};
  for (const CarConfig& place : places) {
    float squared = PlaceSquaredDistance(place, 0.0f, 0.0f);
    EXPECT_TRUE(isinf(squared)) << place.x << " " << place.y << " " << place.z << " " << place.angle;
    EXPECT_FALSE(squared <= kSpawnSquared);
    EXPECT_TRUE(IsFarFromPlace(0, 0, true, squared));
  }
  // A usable place and a player at a position that is not a number.
  EXPECT_TRUE(isinf(PlaceSquaredDistance(Place(0, 0), NAN, 0.0f)));
  // Overflow of the square.
  EXPECT_TRUE(isinf(SquaredDistance(-3e19f, 0.0f, 3e19f, 0.0f)));
  EXPECT_EQ(PlaceSquaredDistance(Place(-99999.0f, 0), 0.0f, 0.0f), 99999.0f * 99999.0f);
  // The limit itself is a usable place, the next float beyond it is not.
  EXPECT_EQ(PlaceSquaredDistance(Place(100000.0f, -100000.0f, -0.0f, -100000.0f), 100000.0f, -100000.0f), 0.0f);
  // Floats near 100000 are 1/128 apart, so this is about 100000.0078, the first value past the
  // limit.
  EXPECT_TRUE(isinf(PlaceSquaredDistance(Place(nextafterf(100000.0f, INFINITY), 0), 0.0f, 0.0f)));
  EXPECT_TRUE(isinf(PlaceSquaredDistance(Place(0, 0, 13, nextafterf(-100000.0f, -INFINITY)), 0.0f, 0.0f)));
}

// NaN and values outside the 32-bit range give INT32_MIN, as the x86 conversion does; a plain C++
// cast would be undefined for them. The last row reaches the same number as a true result.
TEST(WorldMath, TruncationBehavesAsTheProcessorsConversion) {
  EXPECT_EQ(TruncateToInt32(13000.0f), 13000);
  EXPECT_EQ(TruncateToInt32(-894.42f), -894);
  EXPECT_EQ(TruncateToInt32(0.999f), 0);
  EXPECT_EQ(TruncateToInt32(NAN), INT32_MIN);
  EXPECT_EQ(TruncateToInt32(3e9f), INT32_MIN);
  EXPECT_EQ(TruncateToInt32(-3e9f), INT32_MIN);
  EXPECT_EQ(TruncateToInt32(-2147483648.0f), INT32_MIN);
}

// The arguments are y, then x.
TEST(WorldMath, RootAndArcTangentOfTheFloatingPointUnit) {
  EXPECT_FLOAT_EQ(SquareRoot(1.25f), 1.118034f);
  EXPECT_FLOAT_EQ(ArcTangent2(-1.0f, 0.0f), -1.5707964f);  // heading of a car facing east: forward (1, 0)
  EXPECT_FLOAT_EQ(ArcTangent2(0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(ArcTangent2(0.0f, -1.0f), 3.1415927f);
}

}  // namespace
}  // namespace zeb
