// The spawn attempt of a parked car and the check that its place is free:
// the game routines of one attempt in their order and with their arguments,
// the waits that repeat every world tick, the ground under each kind of
// vehicle, and what may or may not stand at the place.
#include <string.h>

#include <algorithm>

#include "world_fixture.h"

namespace scenario {
namespace {

constexpr int kSultan = 560;
constexpr int kNoRecordModel = 1;  // a model id the game has no record for

// Recorded arguments are 32 bits wide, so pointers are cut to the same width before they are
// compared.
uint32_t AddressOf(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

// A field of a game object of the simulated game.
template <typename T>
T FieldOf(const sim::Entity* entity, uint32_t offset) {
  T value;
  // Copied byte by byte because the offset is counted in bytes and nothing guarantees that the
  // address suits T's alignment. T has to be a plain type without a copy constructor of its own.
  memcpy(&value, reinterpret_cast<const uint8_t*>(entity) + offset, sizeof value);
  return value;
}
uint32_t MatrixPointer(const sim::Entity* entity) { return FieldOf<uint32_t>(entity, 0x14); }

// The factor is pi / 180 as a float, so 90 degrees give about 1.5707963. The heading argument is
// compared exactly against this result, so another rounding of the factor would fail the attempt
// test.
float Radians(float degrees) { return degrees * 0.017453292f; }

// A vehicle standing on the place, made by the given creator.
sim::Entity* CarAt(float dx, float dy, uint8_t createdBy = sim::kCreatedRandom, int model = kInfernus) {
  // The offsets are relative to the configured place of the parked car. By default the car is
  // random traffic of the very model that is due to be parked there.
  sim::Entity* car = sim::CreateVehicle(model, {kX + dx, kY + dy, 14.0f});
  sim::SetCreatedBy(car, createdBy);
  return car;
}
sim::Entity* PedAt(float dx, float dy, uint8_t createdBy, int model = kPed) {
  sim::Entity* ped = sim::CreatePed(model, {kX + dx, kY + dy, 14.0f});
  sim::SetCreatedBy(ped, createdBy);
  return ped;
}

// ---- One attempt, call by call ----------------------------------------------------------------------------

// The routines of the attempt whose order and arguments are looked at.
const uint32_t kAttemptRoutines[] = {
    sim::addr::kLoadSceneCollision,
    sim::addr::kLoadScene,
    sim::addr::kLoadAllRequestedModels,
    sim::addr::kRequestCollision,
    sim::addr::kHasCollisionLoaded,
    sim::addr::kRequestModel,
    sim::addr::kNewVehicleForModel,
    sim::addr::kWorldProcessVerticalLine,
    sim::addr::kPlaceableSetPosition,
    sim::addr::kPlaceableSetHeading,
    sim::addr::kWorldFindObjectsColliding,
    sim::addr::kProcessColModels,
    sim::addr::kDestroyVehicleAndOccupants,
    sim::addr::kWorldAdd,
    sim::addr::kEntityUpdateRwMatrix,
    sim::addr::kRegisterReference,
};

// The calls of those routines from the start of the attempt that created
// the car (its first collision call in that frame) on.
std::vector<sim::TracedCall> AttemptCalls() {
  // Works backwards from the creation: the last vehicle creation in the trace marks the attempt,
  // the last game process call before it marks the start of that frame, and the first collision
  // request after that is where the attempt begins.
  std::vector<sim::TracedCall> trace = sim::CallTrace();
  size_t created = trace.size();
  for (size_t i = 0; i < trace.size(); ++i) {
    // No break on purpose: later matches overwrite earlier ones, so the last creation wins. If
    // there is none, created stays at the end of the trace.
    if (trace[i].routine == sim::addr::kNewVehicleForModel) created = i;
  }
  size_t begin = 0;
  for (size_t i = 0; i < created && i < trace.size(); ++i) {
    // One past the frame's process call. Collision requests of earlier frames, made by attempts
    // that had to wait, are left out this way.
    if (trace[i].routine == sim::addr::kGameProcess) begin = i + 1;
  }
  // Stops at the creation at the latest. If the frame had no collision request, the list would
  // begin with the creation and the comparison in the test would show what is missing.
  while (begin < created && trace[begin].routine != sim::addr::kRequestCollision) {
    ++begin;
  }
  std::vector<sim::TracedCall> calls;
  // Runs to the end of the trace and not just to the creation, as placing, checking and adding
  // come after it. Routines outside the list are dropped while the order of the rest is kept.
  for (size_t i = begin; i < trace.size(); ++i) {
    for (uint32_t routine : kAttemptRoutines) {
      if (trace[i].routine == routine) calls.push_back(trace[i]);
    }
  }
  return calls;
}

std::string Names(const std::vector<sim::TracedCall>& calls) {
  std::string names;
  // One name to a line, used as the message when the order of calls is not the expected one.
  for (const sim::TracedCall& call : calls) names += std::string("  ") + sim::RoutineName(call.routine) + "\n";
  return names;
}

void ExpectPoint(const sim::Call& call, float x, float y, float z) {
  EXPECT_FLOAT_EQ(call.point[0], x);
  EXPECT_FLOAT_EQ(call.point[1], y);
  EXPECT_FLOAT_EQ(call.point[2], z);
}

struct AttemptCase {
  const char* name;
  int interior;
};

// GoogleTest finds this overload through the namespace of its argument and prints the name;
// otherwise it would dump the bytes of the parameter. The other case types below have one for the
// same reason.
void PrintTo(const AttemptCase& c, std::ostream* out) { *out << c.name; }

class Attempt : public WorldTest, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(Attempt, CallsTheGameInOrderWithTheGamesArguments) {
  const int interior = GetParam().interior;
  const uint8_t area = static_cast<uint8_t>(interior);
  // An unused car of the traffic on the place: the check makes room.
  sim::Entity* blocker = CarAt(0.0f, 1.0f);
  sim::SetArea(blocker, area);
  // Read now because the attempt destroys this car. Its matrix address is needed later to
  // recognise it in the contact test, when the entity can no longer be asked.
  const uint32_t blockerMatrix = MatrixPointer(blocker);
  // The player has to be in the same area as the parked car for the interior run.
  if (interior) sim::EnterInterior(area, sim::Vec3{kX + 30.0f, kY, 13.3f});
  Put("a.ini", CarFile(kInfernus, kX, kY, kZ, 90.0f, interior));
  module_ = sim::LoadModule(folder_);
  ASSERT_NE(module_, nullptr);
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(sim::IsLive(blocker));

  std::vector<sim::TracedCall> calls = AttemptCalls();
  // Outside as in an interior the collision is requested and waited for: no
  // scene load, no load of the requested models stalls the frame.
  std::vector<uint32_t> expected;
  // Checks below address these calls by position, i + 0 to i + 15, so a routine added or taken out
  // here shifts their indices. Position and heading come twice, before the search and again after
  // the place has been cleared.
  const std::vector<uint32_t> rest = {sim::addr::kRequestCollision,
                                      sim::addr::kHasCollisionLoaded,
                                      sim::addr::kRequestModel,
                                      sim::addr::kNewVehicleForModel,
                                      sim::addr::kWorldProcessVerticalLine,
                                      sim::addr::kPlaceableSetPosition,
                                      sim::addr::kPlaceableSetHeading,
                                      sim::addr::kWorldFindObjectsColliding,
                                      sim::addr::kProcessColModels,
                                      sim::addr::kDestroyVehicleAndOccupants,
                                      sim::addr::kPlaceableSetPosition,
                                      sim::addr::kPlaceableSetHeading,
                                      sim::addr::kWorldAdd,
                                      sim::addr::kEntityUpdateRwMatrix,
                                      sim::addr::kEntityUpdateRwMatrix,
                                      sim::addr::kRegisterReference};
  expected.insert(expected.end(), rest.begin(), rest.end());
  std::vector<uint32_t> routines;
  for (const sim::TracedCall& call : calls) routines.push_back(call.routine);
  // Stops the test on a mismatch, since every index used below relies on this exact sequence.
  ASSERT_EQ(routines, expected) << "called:\n" << Names(calls);

  const uint32_t self = AddressOf(car);
  // A vehicle's position is its centre and not its wheels, so the model's height is added to the
  // ground.
  const float groundZ = kGround + kCarHeight;
  const size_t i = 0;
  const sim::Call& request = calls[i].call;
  ExpectPoint(request, kX, kY, kZ);
  // The area goes along with the point, in the request as well as in the question whether the
  // collision is loaded.
  EXPECT_EQ(request.args[1], static_cast<uint32_t>(interior));
  const sim::Call& loaded = calls[i + 1].call;
  ExpectPoint(loaded, kX, kY, kZ);
  EXPECT_EQ(loaded.args[1], static_cast<uint32_t>(interior));
  EXPECT_EQ(calls[i + 2].call.args, (std::vector<uint32_t>{kInfernus, 2}));
  // The 3 passed at creation is found again in the vehicle at 0x4A4 further down.
  EXPECT_EQ(calls[i + 3].call.args, (std::vector<uint32_t>{kInfernus, 3}));

  // The ground below the configured point, down to the absolute height -(h + 1).
  const sim::Call& probe = calls[i + 4].call;
  ExpectPoint(probe, kX, kY, kZ);
  // The end of the probe is an absolute height and not a length: for a car height h it is -(h +
  // 1), which lies below sea level however high the place is.
  EXPECT_EQ(probe.FloatArg(1), -(kCarHeight + 1.0f));
  // These are addresses of results inside the module. Their values are not predictable, so only
  // their presence is checked.
  EXPECT_NE(probe.args[2], 0u);
  EXPECT_NE(probe.args[3], 0u);
  EXPECT_EQ(std::vector<uint32_t>(probe.args.begin() + 4, probe.args.end()),
            (std::vector<uint32_t>{1, 0, 0, 1, 1, 0, 0}));

  // Put on the ground and turned before the check...
  for (size_t at : {i + 5, i + 10}) {
    // Covers the calls at 5 and 6 and those at 10 and 11 alike: the second placement must repeat
    // the first exactly, since the place was checked for just that position and heading.
    const sim::Call& position = calls[at].call;
    EXPECT_EQ(position.self, self);
    EXPECT_EQ(position.FloatArg(0), kX);
    EXPECT_EQ(position.FloatArg(1), kY);
    EXPECT_EQ(position.FloatArg(2), groundZ);
    const sim::Call& heading = calls[at + 1].call;
    EXPECT_EQ(heading.self, self);
    EXPECT_EQ(heading.FloatArg(0), Radians(90.0f));
  }
  // ...which searches the car's bounding radius around it...
  const sim::Call& search = calls[i + 7].call;
  ExpectPoint(search, kX, kY, groundZ);
  EXPECT_EQ(search.FloatArg(1), 2.9f) << "the simulated car's bounding radius";
  EXPECT_EQ(search.args[2], 0u);
  EXPECT_NE(search.args[3], 0u);
  // The number of entities the search may return at most; the case with 95 peds stays one below
  // it.
  EXPECT_EQ(search.args[4], 96u);
  EXPECT_NE(search.args[5], 0u);
  EXPECT_EQ(std::vector<uint32_t>(search.args.begin() + 6, search.args.end()), (std::vector<uint32_t>{0, 1, 1, 0, 0}));
  // ...tests the new car's body against the other one's...
  const sim::Call& contact = calls[i + 8].call;
  EXPECT_EQ(contact.args[0], MatrixPointer(car));
  EXPECT_NE(contact.args[1], 0u);
  // The address saved before the spawn, as the car it belonged to is gone by now.
  EXPECT_EQ(contact.args[2], blockerMatrix);
  EXPECT_EQ(contact.args[3], contact.args[1]) << "both are of one model";
  EXPECT_NE(contact.args[4], 0u);
  EXPECT_EQ(std::vector<uint32_t>(contact.args.begin() + 5, contact.args.end()), (std::vector<uint32_t>{0, 0, 0}));
  // ...and removes the unused car.
  EXPECT_EQ(calls[i + 9].call.args, (std::vector<uint32_t>{AddressOf(blocker)}));

  // Placed, added to the world, its matrix refreshed (placement, slope), and
  // only then held by the module.
  EXPECT_EQ(calls[i + 12].call.args, (std::vector<uint32_t>{self}));
  EXPECT_EQ(calls[i + 13].call.self, self);
  EXPECT_EQ(calls[i + 14].call.self, self);
  EXPECT_EQ(calls[i + 15].call.self, self);
  EXPECT_TRUE(ModuleHolds(car));

  // What the placement leaves in the vehicle.
  EXPECT_EQ(FieldOf<uint8_t>(car, 0x1C) & 0x04, 0);
  EXPECT_EQ(FieldOf<uint8_t>(car, 0x2F), area);
  // 0x22 is 0x20 for the status combined with 0x02 for the type, both kept in a single byte.
  EXPECT_EQ(FieldOf<uint8_t>(car, 0x36), 0x22) << "a vehicle (2) with the parked status";
  // Written as a mask on a full byte: the bits 0x58 are cleared and the others must still be set.
  EXPECT_EQ(FieldOf<uint8_t>(car, 0x428), 0xFF & 0xA7);
  EXPECT_EQ(FieldOf<uint8_t>(car, 0x42A) & 0x02, 0x02);
  EXPECT_EQ(FieldOf<uint8_t>(car, 0x4A4), 3);
  EXPECT_EQ(FieldOf<int32_t>(car, 0x4F8), 1);
  EXPECT_NEAR(sim::HeadingOf(car), Radians(90.0f), 1e-6f);

  // The same ground check reports under a different code in an interior; the events after it
  // differ only in the interior number.
  const char* ground = interior ? "INTERIOR_LOCAL_GROUND_OK" : "EXTERIOR_LOCAL_GROUND_OK";
  // The values tell the story of the attempt: ground at 13000 thousandths of a metre, entity 0 of
  // the search, 4 contact points with it, and an upright direction of 1000 thousandths, meaning
  // flat ground.
  EXPECT_EQ(Codes(log_.NewLines(), {ground, "OCCUPANCY_NATIVE_PROBE_VEHICLE", "OCCUPANCY_VEHICLE_COLLISION",
                                    "OCCUPANCY_CLEAN_RANDOM", "SLOPE_ALIGN_APPLIED", "NATIVE_PARKED_ADDED", "SPAWN"}),
            (Lines{Event(ground, 13000, "a.ini", kInfernus, interior),
                   Event("OCCUPANCY_NATIVE_PROBE_VEHICLE", 0, "a.ini", kInfernus, interior),
                   Event("OCCUPANCY_VEHICLE_COLLISION", 4, "a.ini", kInfernus, interior),
                   Event("OCCUPANCY_CLEAN_RANDOM", 4, "a.ini", kInfernus, interior),
                   Event("SLOPE_ALIGN_APPLIED", 1000, "a.ini", kInfernus, interior),
                   Event("NATIVE_PARKED_ADDED", 3, "a.ini", kInfernus, interior),
                   Event("SPAWN", 1, "a.ini", kInfernus, interior)}));
}

INSTANTIATE_TEST_SUITE_P(Areas, Attempt, ::testing::Values(AttemptCase{"exterior", 0}, AttemptCase{"interior", 5}),
                         [](const ::testing::TestParamInfo<AttemptCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Search radius ----------------------------------------------------------------------------------------

struct RadiusCase {
  const char* name;
  float boundingRadius;
  float searched;
};

void PrintTo(const RadiusCase& c, std::ostream* out) { *out << c.name; }

class SearchRadius : public WorldTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(SearchRadius, IsTheBoundingRadiusWhenPlausibleElseThreeMetres) {
  sim::SetModelBoundingRadius(kInfernus, GetParam().boundingRadius);
  ASSERT_NE(SpawnOne(), nullptr);
  std::vector<sim::Call> searches = sim::Calls(sim::addr::kWorldFindObjectsColliding);
  // A single search, so the value read below belongs to the one attempt that spawned the car.
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].FloatArg(1), GetParam().searched);
}

// Both limits are exclusive: 0.25 and 85 themselves already fall back to 3 m, while 0.2501 and
// 84.99 are used as they are. A NaN fails any comparison and must end up with the fallback too.
INSTANTIATE_TEST_SUITE_P(Radii, SearchRadius,
                         ::testing::Values(RadiusCase{"at_a_quarter_metre", 0.25f, 3.0f},
                                           RadiusCase{"just_above_a_quarter_metre", 0.2501f, 0.2501f},
                                           RadiusCase{"just_below_85_metres", 84.99f, 84.99f},
                                           RadiusCase{"at_85_metres", 85.0f, 3.0f}, RadiusCase{"negative", -2.0f, 3.0f},
                                           RadiusCase{"not_a_number", NAN, 3.0f},
                                           RadiusCase{"infinite", INFINITY, 3.0f}),
                         [](const ::testing::TestParamInfo<RadiusCase>& info) { return std::string(info.param.name); });

// ---- What stands at the place -----------------------------------------------------------------------------

struct PlaceCase {
  const char* name;
  // Puts entities at the place; returns them in the order the game lists them.
  std::function<std::vector<sim::Entity*>()> place;
  Lines lines;              // the occupancy lines of the attempt
  // Has to be as long as the list that place returns; the test asserts this before it compares by
  // index.
  std::vector<bool> stays;  // per placed entity: still in the world afterwards
  bool spawns;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class Place : public WorldTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Place, IsTakenFreedOrWaitedForAsWhatStandsThereAllows) {
  const PlaceCase& c = GetParam();
  // The place is filled before the module loads, so the first attempt already finds it occupied.
  std::vector<sim::Entity*> placed = c.place();
  ASSERT_EQ(placed.size(), c.stays.size());
  // Pairs of the towing and the towed vehicle, collected before the attempt. Both directions are
  // asked because the partner is often a vehicle that place does not return, such as the tow truck
  // 40 m away.
  std::vector<std::pair<sim::Entity*, sim::Entity*>> towLinks;
  for (sim::Entity* entity : placed) {
    // Peds have no tow links, so they are passed over.
    if (sim::KindOf(entity) != sim::EntityKind::Vehicle) continue;
    if (sim::TowedBy(entity)) towLinks.push_back({sim::TowedBy(entity), entity});
    if (sim::Towing(entity)) towLinks.push_back({entity, sim::Towing(entity)});
  }
  // Cars on the place may be of the model that is spawned, so counting by model would prove
  // nothing. Comparing with this list finds the new car. Its address cannot be that of a removed
  // one, as it is created before the place is cleared.
  const std::vector<sim::Entity*> before = sim::LiveVehicles();
  Put("a.ini", CarFile(kInfernus));
  Load();
  Lines lines = RunSeconds(1.0f);
  // Compares the complete occupancy lines in order, so an extra probe or a missing one fails just
  // like a wrong verdict.
  EXPECT_EQ(OccupancyLines(lines), c.lines) << "written:\n" << Joined(lines);
  for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(sim::IsLive(placed[i]), c.stays[i]) << "entity " << i;
  // Tow links are never cut under the game.
  for (const auto& link : towLinks) {
    EXPECT_TRUE(sim::IsLive(link.first) && sim::IsLive(link.second));
    EXPECT_EQ(sim::Towing(link.first), link.second);
    EXPECT_EQ(sim::TowedBy(link.second), link.first);
  }

  std::vector<sim::Entity*> made;
  for (sim::Entity* vehicle : sim::LiveVehicles()) {
    if (std::find(before.begin(), before.end(), vehicle) == before.end()) made.push_back(vehicle);
  }
  if (c.spawns) {
    // Exactly one new vehicle: a second attempt must not have left another one behind.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(sim::CreatedBy(made[0]), sim::kCreatedParked);
    EXPECT_EQ(LinesWithCode(lines, "SPAWN"), Lines{Event("SPAWN", 1)});
  } else {
    // The attempt's car is gone again and the slot waits until the player
    // has been far away: no further attempt while the player stays.
    EXPECT_TRUE(made.empty());
    // A second more of silence, and still a single creation since the start: the slot gave up
    // after one try and does not keep creating and deleting cars beside a player who stays.
    EXPECT_EQ(RunSeconds(1.0f), Lines{});
    EXPECT_EQ(sim::CallCount(sim::addr::kNewVehicleForModel), 1u);
  }
}

// The two lines a touching vehicle produces before the verdict: its index in the search list and
// the number of contact points, 4 unless stated otherwise.
Lines Probe(int index, int points = 4) {
  return {Event("OCCUPANCY_NATIVE_PROBE_VEHICLE", index), Event("OCCUPANCY_VEHICLE_COLLISION", points)};
}
// Takes the first list by value and returns it longer, so calls can be nested to put together the
// lines of several entities.
Lines Then(Lines lines, const Lines& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// One flag fills two fields, since with a single vehicle they are one fact: if it is cleaned away
// it does not stay and the car spawns, otherwise it stays and nothing spawns. The verdict repeats
// the 4 contact points of the probe.
PlaceCase OneVehicle(const char* name, std::function<sim::Entity*()> place, const std::string& event, bool cleaned) {
  return PlaceCase{name,
                   [place] { return std::vector<sim::Entity*>{place()}; },
                   Then(Probe(0), {Event(event, 4)}),
                   {!cleaned},
                   cleaned};
}

// Taken together the cases fix the order of the rules for a touching car. People inside or a tow
// bar make the attempt wait; next a car generator's claim clears the car; next the player's mark
// makes it wait; and only then is unused random or parked traffic cleared. So a generator car
// marked as the player's is removed, but the same car with a driver stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, Place,
    ::testing::Values(
        // Parked traffic of the game nobody uses makes room like random traffic.
        OneVehicle(
            "unused_parked_car", [] { return CarAt(0.0f, 1.0f, sim::kCreatedParked); }, "OCCUPANCY_CLEAN_PARKED", true),
        OneVehicle(
            "parked_car_of_a_car_generator",
            [] {
              sim::Entity* car = CarAt(0.0f, 1.0f, sim::kCreatedParked);
              // Registered after the car exists, as the generator refers to this particular
              // vehicle.
              sim::AddCarGenerator(car);
              return car;
            },
            "OCCUPANCY_CLEAN_CARGEN_PARKED", true),
        // The car generator's claim comes before the player's mark...
        OneVehicle(
            "car_generator_car_marked_as_the_players",
            [] {
              sim::Entity* car = CarAt(0.0f, 1.0f);
              sim::SetPlayerOwned(car, true);
              sim::AddCarGenerator(car);
              return car;
            },
            "OCCUPANCY_CLEAN_CARGEN_RANDOM", true),
        // ...and after the people in it and the tow bar.
        OneVehicle(
            "car_generator_car_with_a_driver",
            [] {
              sim::Entity* car = CarAt(0.0f, 1.0f);
              sim::AddCarGenerator(car);
              // The ped stands 40 m from the place, out of the search radius, so he appears in no
              // line of his own. Only the car's link to its driver can make the attempt wait.
              sim::SetDriver(car, PedAt(0.0f, 40.0f, sim::kCreatedRandom));
              return car;
            },
            "OCCUPANCY_WAIT_RANDOM_OCCUPIED", false),
        OneVehicle(
            "towed_car_generator_car",
            [] {
              sim::Entity* car = CarAt(0.0f, 1.0f);
              sim::AddCarGenerator(car);
              // The truck is 40 m away for the same reason: the search finds only the towed car,
              // and the link itself has to be noticed.
              sim::LinkTow(sim::CreateVehicle(kTowTruck, {kX, kY + 40.0f, 14.0f}), car);
              return car;
            },
            "OCCUPANCY_WAIT_RANDOM_OCCUPIED", false),
        OneVehicle(
            "parked_car_towing_a_car_generator_trailer",
            [] {
              sim::Entity* car = CarAt(0.0f, 1.0f, sim::kCreatedParked);
              sim::AddCarGenerator(car);
              // The link seen from the other end: here the car on the place does the towing.
              sim::LinkTow(car, sim::CreateVehicle(435, {kX, kY + 40.0f, 14.0f}));
              return car;
            },
            "OCCUPANCY_WAIT_PARKED_OCCUPIED", false),
        OneVehicle(
            "parked_car_with_a_passenger",
            [] {
              sim::Entity* car = CarAt(0.0f, 1.0f, sim::kCreatedParked);
              // A high seat number, so a check that looked only at the driver or the first seats
              // would miss him.
              sim::SetPassenger(car, 7, PedAt(0.0f, 40.0f, sim::kCreatedRandom));
              return car;
            },
            "OCCUPANCY_WAIT_PARKED_OCCUPIED", false),
        OneVehicle(
            "random_car_marked_as_the_players",
            [] {
              sim::Entity* car = CarAt(0.0f, 1.0f);
              sim::SetPlayerOwned(car, true);
              return car;
            },
            "OCCUPANCY_WAIT_PLAYER_OWNED_RANDOM", false),
        // A pair that cannot be tested counts as touching.
        PlaceCase{"untestable_random_car",
                  [] {
                    sim::Entity* car = CarAt(0.0f, 1.0f, sim::kCreatedRandom, kSultan);
                    // The model goes after the car has been made, so the entity stands there
                    // without a collision model to test. Its lines carry -1 in place of a number
                    // of contact points.
                    sim::UnloadModel(kSultan);
                    return std::vector<sim::Entity*>{car};
                  },
                  {Event("OCCUPANCY_NATIVE_PROBE_VEHICLE", 0), Event("OCCUPANCY_VEHICLE_UNTESTABLE", -1),
                   Event("OCCUPANCY_CLEAN_RANDOM", -1)},
                  {false},
                  true},
        PlaceCase{"untestable_mission_car",
                  [] {
                    sim::Entity* car = CarAt(0.0f, 1.0f, sim::kCreatedMission, kSultan);
                    // The same fault with a mission car: being untestable counts as contact, but
                    // who owns the car still decides, so it stays and the attempt waits.
                    sim::UnloadModel(kSultan);
                    return std::vector<sim::Entity*>{car};
                  },
                  {Event("OCCUPANCY_NATIVE_PROBE_VEHICLE", 0), Event("OCCUPANCY_VEHICLE_UNTESTABLE", -1),
                   Event("OCCUPANCY_WAIT_MISSION", -1)},
                  {true},
                  false},
        PlaceCase{"untestable_mission_ped",
                  [] { return std::vector<sim::Entity*>{PedAt(0.0f, 0.0f, sim::kCreatedMission, kNoRecordModel)}; },
                  {Event("OCCUPANCY_NATIVE_PROBE_MISSION_PED", 0), Event("OCCUPANCY_MISSION_PED_UNTESTABLE", -1),
                   Event("OCCUPANCY_WAIT_MISSION_PED", -1)},
                  {true},
                  false},
        PlaceCase{"mission_ped_beside_the_car",
                  [] { return std::vector<sim::Entity*>{PedAt(0.0f, 2.5f, sim::kCreatedMission)}; },
                  {Event("OCCUPANCY_NATIVE_PROBE_MISSION_PED", 0), Event("OCCUPANCY_MISSION_PED_CLEAR", 0)},
                  {true},
                  true},
        // The player standing where the car is due: it would be placed on
        // him. Beside its box he does not count.
        PlaceCase{"the_player_on_the_place",
                  [] {
                    sim::MovePlayer({kX, kY, 13.3f});
                    return std::vector<sim::Entity*>{};
                  },
                  {Event("OCCUPANCY_WAIT_PLAYER")},
                  {},
                  false},
        PlaceCase{"the_player_on_the_roof",
                  [] {
                    // Above the ground, at 15.8, but within the outline of the car. He still
                    // blocks the place, so height does not excuse him here.
                    sim::MovePlayer({kX + 1.5f, kY + 0.5f, 15.8f});
                    return std::vector<sim::Entity*>{};
                  },
                  {Event("OCCUPANCY_WAIT_PLAYER")},
                  {},
                  false},
        PlaceCase{"the_player_beside_the_place",
                  [] {
                    // Together with the case before it this fits a car lying lengthwise along x,
                    // with half sizes of 2.5 m along x and 1 m along y: 1.5 m along x was inside,
                    // 1.8 m along y is outside.
                    sim::MovePlayer({kX, kY + 1.8f, 13.3f});
                    return std::vector<sim::Entity*>{};
                  },
                  {},
                  {},
                  true},
        PlaceCase{"mission_car_in_an_interior_at_the_place",
                  [] {
                    sim::Entity* car = CarAt(0.0f, 1.0f, sim::kCreatedMission);
                    // The position is the same but the area differs, and no occupancy line is
                    // expected: the car is passed over before it is probed at all.
                    sim::SetArea(car, 5);
                    return std::vector<sim::Entity*>{car};
                  },
                  {},
                  {true},
                  true},
        // Several entities: the value is the index in the game's list; every
        // unused car is removed; the first that must stay ends the search.
        PlaceCase{"two_unused_cars",
                  [] {
                    // One car on either side of the centre, both touching the new one, so a check
                    // that stopped after the first removal would leave the second in place.
                    return std::vector<sim::Entity*>{CarAt(0.0f, 1.0f), CarAt(0.0f, -1.0f)};
                  },
                  Then(Then(Probe(0), {Event("OCCUPANCY_CLEAN_RANDOM", 4)}),
                       Then(Probe(1), {Event("OCCUPANCY_CLEAN_RANDOM", 4)})),
                  {false, false},
                  true},
        PlaceCase{"unused_car_then_mission_car",
                  [] {
                    // The unused car is removed as soon as it is judged, so it is gone even though
                    // the mission car behind it then prevents the spawn.
                    return std::vector<sim::Entity*>{CarAt(0.0f, 1.0f), CarAt(0.0f, -1.0f, sim::kCreatedMission)};
                  },
                  Then(Then(Probe(0), {Event("OCCUPANCY_CLEAN_RANDOM", 4)}),
                       Then(Probe(1), {Event("OCCUPANCY_WAIT_MISSION", 4)})),
                  {false, true},
                  false},
        PlaceCase{"mission_car_then_unused_car",
                  [] {
                    // The same pair in the opposite order: the search ends at the mission car, so
                    // the unused one is neither probed nor removed.
                    return std::vector<sim::Entity*>{CarAt(0.0f, 1.0f, sim::kCreatedMission), CarAt(0.0f, -1.0f)};
                  },
                  Then(Probe(0), {Event("OCCUPANCY_WAIT_MISSION", 4)}),
                  {true, true},
                  false},
        // One entity short of a full search list: all of it is looked at.
        PlaceCase{"ninety_five_peds",
                  [] {
                    std::vector<sim::Entity*> peds;
                    // The peds stand a centimetre apart, the last one 0.94 m from the first, so
                    // all of them are close to the centre of the place.
                    for (int i = 0; i < 95; ++i) peds.push_back(PedAt(0.01f * i, 0.0f, sim::kCreatedRandom));
                    return peds;
                  },
                  Lines(95, Event("OCCUPANCY_PED_IGNORED", 1)), std::vector<bool>(95, true), true},
        PlaceCase{"permanent_ped_then_unused_car",
                  [] {
                    // An ignored ped still uses up an index, so the car is probed as number 1. The
                    // value in the ped's own line is not an index: it is 4 for this permanent ped
                    // and 1 for a random one.
                    return std::vector<sim::Entity*>{PedAt(0.0f, 0.0f, sim::kCreatedPermanent), CarAt(0.0f, 1.0f)};
                  },
                  Then({Event("OCCUPANCY_PED_IGNORED", 4)}, Then(Probe(1), {Event("OCCUPANCY_CLEAN_RANDOM", 4)})),
                  {true, false},
                  true}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// ---- Waits ------------------------------------------------------------------------------------------------

struct WaitCase {
  const char* name;
  int interior;
  std::function<void()> hold;     // makes the attempt wait
  std::function<void()> release;  // lets it complete
  std::string event;              // written at every attempt, empty for none
  // Counting this routine counts the attempts. It must be one that the attempt reaches before or
  // at the point where it waits, such as the model request for a model that does not stream.
  uint32_t perAttempt;            // a routine the attempt calls once each time
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class Wait : public WorldTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Wait, IsRepeatedEveryTickUntilItEndsWithoutTheSlotChangingState) {
  const WaitCase& c = GetParam();
  // Set before the module loads, so no attempt can succeed before the cause is in place.
  c.hold();
  if (c.interior) sim::EnterInterior(static_cast<uint8_t>(c.interior), sim::Vec3{kX + 30.0f, kY, 13.3f});
  Put("a.ini", CarFile(kInfernus, kX, kY, kZ, 90.0f, c.interior));
  Load();
  // Lets the loading and its messages pass, and the line after it throws them away. The second
  // measured below then holds nothing but repeated waits.
  RunSeconds(1.0f);
  log_.NewLines();
  const uint32_t attempts = sim::CallCount(c.perAttempt);
  // Five world ticks in a second, one attempt in each.
  Lines lines = RunSeconds(1.0f);
  // World ticks are 0.2 s apart. More than five calls would mean attempts outside the tick, fewer
  // that the slot had backed off.
  EXPECT_EQ(sim::CallCount(c.perAttempt) - attempts, 5u) << sim::RoutineName(c.perAttempt);
  Lines expected;
  // Without an event the list stays empty, and the comparison below then demands complete silence.
  if (!c.event.empty()) expected.assign(5, Event(c.event, "a.ini", kInfernus, c.interior));
  EXPECT_EQ(lines, expected);
  // Failed attempts must not leave half-made cars in the world.
  EXPECT_EQ(CountOf(kInfernus), 0);

  // The slot never left its state: the first tick after the cause is gone spawns.
  c.release();
  // 0.2 s is the length of one tick, so there is no room for the slot to start over from an
  // earlier state.
  EXPECT_NE(RunUntilParked(0.2f), nullptr);
  EXPECT_EQ(LinesWithCode(log_.NewLines(), "SPAWN"), (Lines{Event("SPAWN", 1, "a.ini", kInfernus, c.interior)}));
}

// The collision cause runs in both areas because the code written differs between them. The
// endless model delay is the one silent wait: it repeats the request without a line.
INSTANTIATE_TEST_SUITE_P(
    Causes, Wait,
    ::testing::Values(
        WaitCase{"exterior_collision", 0, [] { sim::HoldCollision(true); }, [] { sim::HoldCollision(false); },
                 "EXTERIOR_COLLISION_WAIT", sim::addr::kRequestCollision},
        WaitCase{"interior_collision", 7, [] { sim::HoldCollision(true); }, [] { sim::HoldCollision(false); },
                 "INTERIOR_COLLISION_WAIT", sim::addr::kRequestCollision},
        WaitCase{"model_that_never_streams", 0, [] { sim::SetModelLoadDelay(0xFFFFFFFFu); },
                 [] { sim::SetModelLoadDelay(0); }, "", sim::addr::kRequestModel},
        WaitCase{"creation_refused", 0,
                 [] {
                   // No pool to guard with, and no free entry in it.
                   sim::SetFreeVehicleEntries(0);
                   // With a usable pool the module could see that there is no free entry and would
                   // not have to ask. Without one it goes as far as the creation and gets refused.
                   // The release gives back the entries but leaves the pool broken, so a missing
                   // pool alone does not prevent a spawn.
                   sim::BreakVehiclePool(sim::PoolFault::NoPool);
                 },
                 [] { sim::SetFreeVehicleEntries(20); }, "NATIVE_PARKED_CREATE_FAIL", sim::addr::kNewVehicleForModel}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// ---- Ground and orientation by kind of vehicle ------------------------------------------------------------

struct KindCase {
  const char* name;
  int model;
  float height;  // the model's height above its base; 0: not on the ground (no probe)
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class Kind : public WorldTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kind, GroundVehiclesStandOnTheSlopeOthersKeepTheConfiguredHeightAndOrientation) {
  const KindCase& c = GetParam();
  // The height does double duty: 0 stands for a vehicle that is not put on the ground, and it
  // selects the whole set of expectations below.
  const bool grounded = c.height > 0.0f;
  if (grounded) sim::SetModelHeightAboveRoad(c.model, c.height);
  // A slope rising to the north, 20 m high under the place.
  sim::AddGroundPatch({kX - 50.0f, kY - 50.0f, kX + 50.0f, kY + 50.0f, 20.0f, 0.0f, 0.5f});
  // Configured at 26 m, above the slope even for the tallest case: 20 m of ground and 5 m of
  // height make 25. A grounded vehicle must come down from there, while a boat or an aircraft must
  // stay at exactly 26.
  Put("a.ini", CarFile(c.model, kX, kY, 26.0f, 0.0f));
  Load();
  sim::Entity* car = RunUntilParked(2.0f, c.model);
  ASSERT_NE(car, nullptr);
  // Only the lines of this file are kept, because the complete list is compared, including the
  // colour lines of the model.
  Lines lines = LinesOfFile(log_.NewLines(), "a.ini");
  sim::Vec3 up = sim::UpOf(car);
  if (grounded) {
    // The model's own height is used in full, so the car of 5 m ends up at 25.0 and a bike of 0.6
    // m at 20.6.
    EXPECT_FLOAT_EQ(sim::PositionOf(car).z, 20.0f + c.height);
    EXPECT_EQ(lines,
              (Lines{Event("RELOAD_OK", "a.ini", c.model), Event("EXTERIOR_LOCAL_GROUND_OK", 20000, "a.ini", c.model)} +
               KeptColours(c.model) +
               Lines{Event("SLOPE_ALIGN_APPLIED", 894, "a.ini", c.model),
                     Event("NATIVE_PARKED_ADDED", 3, "a.ini", c.model), Event("SPAWN", 1, "a.ini", c.model)}));
    // A rise of 0.5 m per metre northwards gives the normal (0, -0.5, 1). Divided by its length,
    // the root of 1.25, that is (0, -0.447, 0.894), and the 894 in the log is the last part in
    // thousandths.
    EXPECT_NEAR(up.y, -0.4472136f, 1e-5f);
    EXPECT_NEAR(up.z, 0.8944272f, 1e-5f);
  } else {
    EXPECT_FLOAT_EQ(sim::PositionOf(car).z, 26.0f);
    EXPECT_EQ(lines, (Lines{Event("RELOAD_OK", "a.ini", c.model)} + KeptColours(c.model) +
                      Lines{Event("NATIVE_PARKED_ADDED", 3, "a.ini", c.model), Event("SPAWN", 1, "a.ini", c.model)}));
    // The ground is not even looked for, so the slope cannot have any influence on these vehicles.
    EXPECT_EQ(sim::CallCount(sim::addr::kWorldProcessVerticalLine), 0u);
    // Compared exactly: the direction is left alone and not computed to be nearly upright.
    EXPECT_EQ(up.y, 0.0f);
    EXPECT_EQ(up.z, 1.0f);
  }
  // Tilting must not turn the vehicle: the heading stays as configured on the slope as well.
  EXPECT_NEAR(sim::HeadingOf(car), 0.0f, 1e-6f);
}

// The classes on wheels beside the ordinary car are here because they have heights of their own to
// stand on, and the last three because they keep the configured height.
INSTANTIATE_TEST_SUITE_P(Classes, Kind,
                         ::testing::Values(KindCase{"bike", 522, 0.6f}, KindCase{"bmx", 481, 0.5f},
                                           KindCase{"monster_truck", 444, 1.8f}, KindCase{"quad", 471, 0.6f},
                                           KindCase{"trailer", 435, 1.5f},
                                           KindCase{"car_five_metres_above_its_base", kInfernus, 5.0f},
                                           KindCase{"boat", 452, 0.0f}, KindCase{"helicopter", kMaverick, 0.0f},
                                           KindCase{"plane", 593, 0.0f}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

class Slope : public WorldTest {};

TEST_F(Slope, TooSteepToStandOnLeavesTheCarUprightAtItsHeading) {
  // A face so steep that its normal is all but horizontal, along the car.
  sim::AddGroundPatch({kX - 50.0f, kY - 50.0f, kX + 50.0f, kY + 50.0f, 20.0f, 0.0f, 1e6f});
  // The rise of 1e6 m per metre makes the upward part of the normal about 0.000001, which is 0 in
  // thousandths, the value of the SKIPPED line. A car turned onto such a face would stand on its
  // end.
  Put("a.ini", CarFile(kInfernus, kX, kY, 25.0f, 0.0f));
  Load();
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  // Both alignment codes are asked for, so a car that was tilted first and then reported as
  // skipped would not pass.
  EXPECT_EQ(Codes(log_.NewLines(), {"SLOPE_ALIGN_APPLIED", "SLOPE_ALIGN_SKIPPED", "SPAWN"}),
            (Lines{Event("SLOPE_ALIGN_SKIPPED", 0), Event("SPAWN", 1)}));
  sim::Vec3 up = sim::UpOf(car);
  EXPECT_EQ(up.x, 0.0f);
  EXPECT_EQ(up.y, 0.0f);
  // Exactly upright: no part of the alignment may have been applied before it was given up.
  EXPECT_EQ(up.z, 1.0f);
  EXPECT_NEAR(sim::HeadingOf(car), 0.0f, 1e-6f);
  // Only the tilting is skipped. The ground found below the place still sets the height, 20 m plus
  // the car's own, and not the configured 25 m.
  EXPECT_FLOAT_EQ(sim::PositionOf(car).z, 20.0f + kCarHeight);
}

}  // namespace
}  // namespace scenario
