// Every address of the GTA San Andreas 1.0 US executable that the simulated
// game implements, in one table. The simulated game is an implementation of
// the game of its own: it does not share this knowledge with the module, so a
// wrong address on either side makes a scenario fail.
#pragma once

#include <stdint.h>

namespace sim {
namespace addr {

// ---- The image ----------------------------------------------------------------
constexpr uint32_t kImageBase = 0x400000;
constexpr uint32_t kFirstCode = 0x401000;          // first code value, decides the build
constexpr uint32_t kGameMemoryEnd = 0xC50000;      // the simulated span is 0x401000..0xC4FFFF
constexpr uint32_t kGameImageSize = 0x81B345;      // smallest image size of the real executable

// ---- Main loop -----------------------------------------------------------------
constexpr uint32_t kFrameCallSite = 0x53E981;      // E8 call to the game's process routine

// ---- Searched call ranges (first..last byte examined by the game's patchers) ------
constexpr uint32_t kNitroRangeFirst = 0x6B0000;
constexpr uint32_t kNitroRangeLast = 0x6B3FFB;
constexpr uint32_t kTrailerRangeFirst = 0x42CD10;
constexpr uint32_t kTrailerRangeLast = 0x42CE3B;

// ---- Routines (the conventions are in routines.cpp) --------------------------------
constexpr uint32_t kIsUpgradeModelLoaded = 0x407820;
constexpr uint32_t kRequestModel = 0x4087E0;
constexpr uint32_t kRequestUpgradeModel = 0x408C70;
constexpr uint32_t kSetModelDeletable = 0x409C10;
constexpr uint32_t kLoadAllRequestedModels = 0x40EA10;
constexpr uint32_t kLoadScene = 0x40EB70;
constexpr uint32_t kLoadSceneCollision = 0x40ED80;
constexpr uint32_t kRequestCollision = 0x410C00;
constexpr uint32_t kHasCollisionLoaded = 0x410CE0;
constexpr uint32_t kProcessColModels = 0x4185C0;
constexpr uint32_t kPlaceableSetPosition = 0x420B80;
constexpr uint32_t kNewVehicleForModel = 0x421440;
constexpr uint32_t kPossiblyRemoveVehicle = 0x424F80;
constexpr uint32_t kCreateCarForScript = 0x431F80;
constexpr uint32_t kPlaceableSetHeading = 0x43E0C0;
constexpr uint32_t kEntityUpdateRwMatrix = 0x446F90;
constexpr uint32_t kModelInfoByName = 0x4C5940;
constexpr uint32_t kModelIsBoat = 0x4C5A70;
constexpr uint32_t kModelIsCar = 0x4C5AA0;
constexpr uint32_t kModelIsTrain = 0x4C5AD0;
constexpr uint32_t kModelIsHeli = 0x4C5B00;
constexpr uint32_t kModelIsPlane = 0x4C5B30;
constexpr uint32_t kModelIsBike = 0x4C5B60;
constexpr uint32_t kModelIsMonsterTruck = 0x4C5BC0;
constexpr uint32_t kModelIsQuadBike = 0x4C5BF0;
constexpr uint32_t kModelIsBmx = 0x4C5C20;
constexpr uint32_t kModelIsTrailer = 0x4C5C50;
constexpr uint32_t kFindOtherUpgrade = 0x4C74D0;
constexpr uint32_t kNumberOfRemaps = 0x4C86B0;
constexpr uint32_t kWheelUpgradesInSet = 0x4C8740;
constexpr uint32_t kWheelUpgradeOfSet = 0x4C8750;
constexpr uint32_t kEntityUpdateRwFrame = 0x532B00;
constexpr uint32_t kIsEntityPointerValid = 0x533310;
constexpr uint32_t kEntityIsVisible = 0x536BC0;
constexpr uint32_t kGameProcess = 0x53BEE0;
constexpr uint32_t kCanSeeOutsideFromArea = 0x53C4A0;
constexpr uint32_t kGetPad = 0x53FB70;
constexpr uint32_t kPadLookLeft = 0x53FDD0;
constexpr uint32_t kPadLookRight = 0x53FE10;
constexpr uint32_t kPadLookBehindForCar = 0x53FE70;
constexpr uint32_t kPadCarGunFired = 0x53FF90;
constexpr uint32_t kPoolVehicleHandle = 0x54FFC0;
constexpr uint32_t kWorldAdd = 0x563220;
constexpr uint32_t kWorldRemove = 0x563280;
constexpr uint32_t kWorldProcessVerticalLine = 0x5674E0;
constexpr uint32_t kWorldFindObjectsColliding = 0x568B80;
constexpr uint32_t kFindPlayerVehicle = 0x56E0D0;
constexpr uint32_t kFindPlayerPed = 0x56E210;
constexpr uint32_t kFindPlayerCentreOfWorld = 0x56E250;
constexpr uint32_t kCleanUpOldReference = 0x571A00;
constexpr uint32_t kRegisterReference = 0x571B70;
constexpr uint32_t kFindSmallestZone = 0x572360;
constexpr uint32_t kSetHelpMessage = 0x588BE0;
constexpr uint32_t kTextGet = 0x6A0050;
constexpr uint32_t kIsComponentPresent = 0x6A2250;
constexpr uint32_t kFixDoor = 0x6A35A0;
constexpr uint32_t kDoNitroEffect = 0x6A3BD0;
constexpr uint32_t kStopNitroEffect = 0x6A3E60;
constexpr uint32_t kNitrousControl = 0x6A3EA0;
constexpr uint32_t kSpawnFlyingComponent = 0x6A8580;
constexpr uint32_t kPopDoor = 0x6ADEF0;
constexpr uint32_t kBlowUpCarCutscene = 0x6B3BB0;
constexpr uint32_t kSetWheelStatus = 0x6C21A0;
constexpr uint32_t kSetEngineStatus = 0x6C22A0;
constexpr uint32_t kGetEngineStatus = 0x6C22C0;
constexpr uint32_t kGetRemapIndex = 0x6D0B70;
constexpr uint32_t kSetRemap = 0x6D0C00;
constexpr uint32_t kDestroyVehicleAndOccupants = 0x6D2250;
constexpr uint32_t kSetCreatedBy = 0x6D5D70;
constexpr uint32_t kAddVehicleUpgrade = 0x6E3290;
constexpr uint32_t kAddPermanentShadow = 0x706F60;
constexpr uint32_t kStoreShadowToBeRendered = 0x707390;

// ---- Data ------------------------------------------------------------------------
constexpr uint32_t kStreamingInfoOperand = 0x408B25;   // pointer operand inside code
constexpr uint32_t kModelCountOperand = 0x40CD58;      // int32 operand inside code
constexpr uint32_t kModelTableOperand = 0x40CD67;      // pointer operand inside code
constexpr uint32_t kAreaStackBase = 0x96A71C;          // read 1-based: base + 4 * position
constexpr uint32_t kAreaStackPosition = 0x96A7C4;      // int32
constexpr uint32_t kLinkedUpgradeList = 0xB4E6D8;      // int16[30], int16[30], count
constexpr uint32_t kLinkedUpgradeCount = 0xB4E750;     // uint32
constexpr uint32_t kCutsceneRunning = 0xB5F851;        // byte
constexpr uint32_t kCurrentArea = 0xB72914;            // int32, 0 = outside
constexpr uint32_t kVehiclePool = 0xB74494;            // pointer
constexpr uint32_t kGameClock = 0xB7CB84;              // uint32 ms
constexpr uint32_t kTextObject = 0xC1B340;
constexpr uint32_t kCarGenerators = 0xC27AD0;          // 500 records of 0x20 bytes
constexpr uint32_t kCarGeneratorCount = 500;
constexpr uint32_t kCarGeneratorSize = 0x20;
constexpr uint32_t kShadowCount = 0xC403DC;            // uint16
constexpr uint32_t kHeadLightsTexture = 0xC403F8;      // the game's "headlight" shadow texture
constexpr uint32_t kHeadLightsTexture2 = 0xC403FC;     // its "headlight1" shadow texture
constexpr uint32_t kBloodPoolTexture = 0xC40400;

// ---- The simulated game's own marks inside the span ---------------------------------
// Method tables of simulated objects point every operation the simulated game
// does not implement at these filler areas, so a call to one stops at an
// address that names the table and the offset.
constexpr uint32_t kUnimplementedVehicleOps = 0xC4E000;
constexpr uint32_t kUnimplementedPedOps = 0xC4E400;
constexpr uint32_t kUnimplementedModelOps = 0xC4E800;
constexpr uint32_t kUnimplementedOpsSize = 0x400;

}  // namespace addr
}  // namespace sim
