// The simulated game's vehicle models: the vehicles of the 1.0 US game (ids
// 400..611) with the names the game's name lookup accepts and their category,
// the upgrade components 1000..1193 with their kinds, the components each
// vehicle lists as fitting, the side-skirt pairs, the wheel sets and the
// paintjob counts. The team's own data, written from general knowledge of the
// game. A few extra ids (612..617) carry deliberately broken records.
#include "sim/vehicle_models.h"

#include <windows.h>

#include <ctype.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/addresses.h"

namespace sim {
namespace vehicle_models {

namespace {
// These values travel unchanged from a table row through PlaceVehicle and Place into gKinds, and
// KindOfModel answers from there. Changing the kind in a row below changes every category answer
// for that id, but not the record's type, which PlaceVehicle sets to kTypeVehicle for all of them.
constexpr ModelKind kCar = ModelKind::Car, kBike = ModelKind::Bike, kBmx = ModelKind::Bmx, kQuad = ModelKind::Quad,
                    kMonsterTruck = ModelKind::MonsterTruck, kHeli = ModelKind::Heli, kPlane = ModelKind::Plane,
                    kBoat = ModelKind::Boat, kTrain = ModelKind::Train, kTrailer = ModelKind::Trailer;
}  // namespace

// Vehicles in id order, with the category the game's tests answer for them.
const Vehicle kVehicles[] = {
    {400, "landstal", kCar}, {401, "bravura", kCar}, {402, "buffalo", kCar}, {403, "linerun", kCar},
    {404, "peren", kCar}, {405, "sentinel", kCar}, {406, "dumper", kCar}, {407, "firetruk", kCar},
    {408, "trash", kCar}, {409, "stretch", kCar}, {410, "manana", kCar}, {411, "infernus", kCar},
    {412, "voodoo", kCar}, {413, "pony", kCar}, {414, "mule", kCar}, {415, "cheetah", kCar}, {416, "ambulan", kCar},
    {417, "leviathn", kHeli}, {418, "moonbeam", kCar}, {419, "esperant", kCar}, {420, "taxi", kCar},
    {421, "washing", kCar}, {422, "bobcat", kCar}, {423, "mrwhoop", kCar}, {424, "bfinject", kCar},
    {425, "hunter", kHeli}, {426, "premier", kCar}, {427, "enforcer", kCar}, {428, "securica", kCar},
    {429, "banshee", kCar}, {430, "predator", kBoat}, {431, "bus", kCar}, {432, "rhino", kCar},
    {433, "barracks", kCar}, {434, "hotknife", kCar}, {435, "artict1", kTrailer}, {436, "previon", kCar},
    {437, "coach", kCar}, {438, "cabbie", kCar}, {439, "stallion", kCar}, {440, "rumpo", kCar},
    {441, "rcbandit", kCar}, {442, "romero", kCar}, {443, "packer", kCar}, {444, "monster", kMonsterTruck},
    {445, "admiral", kCar}, {446, "squalo", kBoat}, {447, "seaspar", kHeli}, {448, "pizzaboy", kBike},
    {449, "tram", kTrain}, {450, "artict2", kTrailer}, {451, "turismo", kCar}, {452, "speeder", kBoat},
    {453, "reefer", kBoat}, {454, "tropic", kBoat}, {455, "flatbed", kCar}, {456, "yankee", kCar},
    {457, "caddy", kCar}, {458, "solair", kCar}, {459, "topfun", kCar}, {460, "skimmer", kPlane},
    {461, "pcj600", kBike}, {462, "faggio", kBike}, {463, "freeway", kBike}, {464, "rcbaron", kPlane},
    {465, "rcraider", kHeli}, {466, "glendale", kCar}, {467, "oceanic", kCar}, {468, "sanchez", kBike},
    {469, "sparrow", kHeli}, {470, "patriot", kCar}, {471, "quad", kQuad}, {472, "coastg", kBoat},
    {473, "dinghy", kBoat}, {474, "hermes", kCar}, {475, "sabre", kCar}, {476, "rustler", kPlane},
    {477, "zr350", kCar}, {478, "walton", kCar}, {479, "regina", kCar}, {480, "comet", kCar}, {481, "bmx", kBmx},
    {482, "burrito", kCar}, {483, "camper", kCar}, {484, "marquis", kBoat}, {485, "baggage", kCar},
    {486, "dozer", kCar}, {487, "maverick", kHeli}, {488, "vcnmav", kHeli}, {489, "rancher", kCar},
    {490, "fbiranch", kCar}, {491, "virgo", kCar}, {492, "greenwoo", kCar}, {493, "jetmax", kBoat},
    {494, "hotring", kCar}, {495, "sandking", kCar}, {496, "blistac", kCar}, {497, "polmav", kHeli},
    {498, "boxville", kCar}, {499, "benson", kCar}, {500, "mesa", kCar}, {501, "rcgoblin", kHeli},
    {502, "hotrina", kCar}, {503, "hotrinb", kCar}, {504, "bloodra", kCar}, {505, "rnchlure", kCar},
    {506, "supergt", kCar}, {507, "elegant", kCar}, {508, "journey", kCar}, {509, "bike", kBmx},
    {510, "mtbike", kBmx}, {511, "beagle", kPlane}, {512, "cropdust", kPlane}, {513, "stunt", kPlane},
    {514, "petro", kCar}, {515, "rdtrain", kCar}, {516, "nebula", kCar}, {517, "majestic", kCar},
    {518, "buccanee", kCar}, {519, "shamal", kPlane}, {520, "hydra", kPlane}, {521, "fcr900", kBike},
    {522, "nrg500", kBike}, {523, "copbike", kBike}, {524, "cement", kCar}, {525, "towtruck", kCar},
    {526, "fortune", kCar}, {527, "cadrona", kCar}, {528, "fbitruck", kCar}, {529, "willard", kCar},
    {530, "forklift", kCar}, {531, "tractor", kCar}, {532, "combine", kCar}, {533, "feltzer", kCar},
    {534, "remingtn", kCar}, {535, "slamvan", kCar}, {536, "blade", kCar}, {537, "freight", kTrain},
    {538, "streak", kTrain}, {539, "vortex", kPlane}, {540, "vincent", kCar}, {541, "bullet", kCar},
    {542, "clover", kCar}, {543, "sadler", kCar}, {544, "firela", kCar}, {545, "hustler", kCar},
    {546, "intruder", kCar}, {547, "primo", kCar}, {548, "cargobob", kHeli}, {549, "tampa", kCar},
    {550, "sunrise", kCar}, {551, "merit", kCar}, {552, "utility", kCar}, {553, "nevada", kPlane},
    {554, "yosemite", kCar}, {555, "windsor", kCar}, {556, "monstera", kMonsterTruck},
    {557, "monsterb", kMonsterTruck}, {558, "uranus", kCar}, {559, "jester", kCar}, {560, "sultan", kCar},
    {561, "stratum", kCar}, {562, "elegy", kCar}, {563, "raindanc", kHeli}, {564, "rctiger", kCar},
    {565, "flash", kCar}, {566, "tahoma", kCar}, {567, "savanna", kCar}, {568, "bandito", kCar},
    {569, "freiflat", kTrain}, {570, "streakc", kTrain}, {571, "kart", kCar}, {572, "mower", kCar},
    {573, "duneride", kCar}, {574, "sweeper", kCar}, {575, "broadway", kCar}, {576, "tornado", kCar},
    {577, "at400", kPlane}, {578, "dft30", kCar}, {579, "huntley", kCar}, {580, "stafford", kCar},
    {581, "bf400", kBike}, {582, "newsvan", kCar}, {583, "tug", kCar}, {584, "petrotr", kTrailer},
    {585, "emperor", kCar}, {586, "wayfarer", kBike}, {587, "euros", kCar}, {588, "hotdog", kCar},
    {589, "club", kCar}, {590, "freibox", kTrain}, {591, "artict3", kTrailer}, {592, "androm", kPlane},
    {593, "dodo", kPlane}, {594, "rccam", kCar}, {595, "launch", kBoat}, {596, "copcarla", kCar},
    {597, "copcarsf", kCar}, {598, "copcarvg", kCar}, {599, "copcarru", kCar}, {600, "picador", kCar},
    {601, "swatvan", kCar}, {602, "alpha", kCar}, {603, "phoenix", kCar}, {604, "glenshit", kCar},
    {605, "sadlshit", kCar}, {606, "bagboxa", kTrailer}, {607, "bagboxb", kTrailer}, {608, "tugstair", kTrailer},
    {609, "boxburg", kCar}, {610, "farmtr1", kTrailer}, {611, "utiltr1", kTrailer},
};
const uint32_t kVehicleCount = sizeof kVehicles / sizeof kVehicles[0];

namespace {
// Packs a kind and its flag into one byte. Kind(12, 1) is 12 << 2 | 1 = 49 and Kind(12, 0) is 48;
// kinds up to 31 stay within bits 2..6.
constexpr uint8_t Kind(uint8_t kind, uint8_t flag = 0) { return static_cast<uint8_t>(kind << 2 | flag); }
}  // namespace

// Component kinds as the game keeps them in the component record's byte 0x13:
// the kind in bits 2..6, a flag in bit 0 (set on front bumpers, clear on lamps).
const uint8_t kKindHood = Kind(0);
const uint8_t kKindHoodVentLeft = Kind(1);   // the vents of the bonnet, one part per side
const uint8_t kKindHoodVentRight = Kind(2);
const uint8_t kKindSpoiler = Kind(6);
const uint8_t kKindSideSkirt = Kind(8);       // the part that names the pair
const uint8_t kKindOtherSideSkirt = Kind(9);  // its partner for the other side
// Front bumpers and lamps share kind 12, and bit 0 alone tells them apart (49 against 48). A
// reader that shifts the flag away sees the two as the same kind.
const uint8_t kKindFrontBumper = Kind(12, 1);
const uint8_t kKindLamps = Kind(12, 0);
const uint8_t kKindRearBumper = Kind(13);
const uint8_t kKindRoof = Kind(14);
const uint8_t kKindNitro = Kind(15);
const uint8_t kKindHydraulics = Kind(16);
const uint8_t kKindStereo = Kind(17);
const uint8_t kKindWheel = Kind(18);  // the team's guess: no rule of the module reads the kind of a wheel
const uint8_t kKindExhaust = Kind(19);
const uint8_t kKindBullbar = Kind(20);
const uint8_t kKindGrill = Kind(22);

namespace {
// An id belongs in one group only. BuildTable places a record for each listed id with the kind
// byte of its group, so a second listing would put a new record in the table and the later kind
// would win. Side skirts are left out here because they are placed from kSideSkirtPairs.
const int16_t kSpoilers[] = {1000, 1001, 1002, 1003, 1014, 1015, 1016, 1023, 1049, 1050, 1058, 1060,
                             1138, 1139, 1146, 1147, 1158, 1162, 1163, 1164};
const int16_t kHoods[] = {1004, 1005, 1011, 1012};
// The vents have a kind per side, yet they are not in kSideSkirtPairs. FindOtherUpgrade therefore
// finds no partner for 1143 and answers -1, although 1142 is a vent of the other side.
const int16_t kHoodVentsLeft[] = {1143, 1145};
const int16_t kHoodVentsRight[] = {1142, 1144};
const int16_t kRoofs[] = {1006, 1032, 1033, 1035, 1038, 1053, 1054, 1055, 1061, 1067, 1068,
                          1088, 1091, 1103, 1128, 1130, 1131};
const int16_t kNitros[] = {1008, 1009, 1010};
const int16_t kLamps[] = {1013, 1024, 1125};
const int16_t kExhausts[] = {1018, 1019, 1020, 1021, 1022, 1028, 1029, 1034, 1037, 1043, 1044, 1045, 1046,
                             1059, 1064, 1065, 1066, 1089, 1092, 1104, 1105, 1113, 1114, 1126, 1127,
                             1129, 1132, 1135, 1136};
const int16_t kWheels[] = {1025, 1073, 1074, 1075, 1076, 1077, 1078, 1079, 1080, 1081, 1082, 1083, 1084, 1085,
                           1096, 1097, 1098};
const int16_t kStereos[] = {1086};
const int16_t kHydraulics[] = {1087};
const int16_t kGrills[] = {1100, 1115, 1116, 1123};
const int16_t kBullbars[] = {1109, 1110, 1111, 1112};
const int16_t kFrontBumpers[] = {1117, 1152, 1153, 1155, 1157, 1160, 1165, 1166, 1169, 1170, 1171, 1172, 1173,
                                 1174, 1175, 1179, 1181, 1182, 1185, 1188, 1189, 1190, 1191};
const int16_t kRearBumpers[] = {1140, 1141, 1148, 1149, 1150, 1151, 1154, 1156, 1159, 1161, 1167, 1168,
                                1176, 1177, 1178, 1180, 1183, 1184, 1186, 1187, 1192, 1193};
}  // namespace

// Side skirts: each pair is (the part of kind 8, its partner of kind 9).
const SideSkirtPair kSideSkirtPairs[] = {
    {1007, 1017}, {1026, 1027}, {1031, 1030}, {1036, 1040}, {1039, 1041}, {1047, 1051}, {1048, 1052},
    {1056, 1062}, {1057, 1063}, {1069, 1071}, {1070, 1072}, {1090, 1094}, {1093, 1095}, {1099, 1042},
    {1101, 1122}, {1102, 1133}, {1107, 1108}, {1118, 1120}, {1119, 1121}, {1124, 1106}, {1134, 1137},
};
// There are 21 pairs and the linked list has room for 30 (kLinkedUpgradeCapacity).
// WriteLinkedUpgradeList writes this count as it is but stores no more than 30 pairs, so the table
// must not outgrow that.
const uint32_t kSideSkirtPairCount = sizeof kSideSkirtPairs / sizeof kSideSkirtPairs[0];

// The sizes are divided by 2 because the ids are int16_t. Each row joins a kind byte to its ids,
// and BuildTable makes one component record per id from it.
const ComponentGroup kComponentGroups[] = {
    {kKindSpoiler, kSpoilers, sizeof kSpoilers / 2},       {kKindHood, kHoods, sizeof kHoods / 2},
    {kKindHoodVentLeft, kHoodVentsLeft, sizeof kHoodVentsLeft / 2},
    {kKindHoodVentRight, kHoodVentsRight, sizeof kHoodVentsRight / 2},
    {kKindRoof, kRoofs, sizeof kRoofs / 2},
    {kKindNitro, kNitros, sizeof kNitros / 2},             {kKindLamps, kLamps, sizeof kLamps / 2},
    {kKindExhaust, kExhausts, sizeof kExhausts / 2},       {kKindWheel, kWheels, sizeof kWheels / 2},
    {kKindStereo, kStereos, sizeof kStereos / 2},          {kKindHydraulics, kHydraulics, sizeof kHydraulics / 2},
    {kKindGrill, kGrills, sizeof kGrills / 2},             {kKindBullbar, kBullbars, sizeof kBullbars / 2},
    {kKindFrontBumper, kFrontBumpers, sizeof kFrontBumpers / 2},
    {kKindRearBumper, kRearBumpers, sizeof kRearBumpers / 2},
};
const uint32_t kComponentGroupCount = sizeof kComponentGroups / sizeof kComponentGroups[0];

// The four wheel sets. The off-road wheel 1025 is in two of them.
namespace {
// The position of a list in kWheelSets is the set number that WheelUpgradesInSet and
// WheelUpgradeOfSet take. The sets hold 6, 5, 6 and 1 wheels: the 17 ids of kWheels, with 1025
// counted twice.
const int16_t kWheelSet0[] = {1025, 1073, 1074, 1075, 1076, 1077};
const int16_t kWheelSet1[] = {1078, 1079, 1080, 1081, 1082};
const int16_t kWheelSet2[] = {1083, 1084, 1085, 1096, 1097, 1098};
const int16_t kWheelSet3[] = {1025};
}  // namespace
// These are the starting contents only. BuildTable copies them into gWheelSets, where SetWheelSet
// may replace them until the next build.
const WheelSet kWheelSets[4] = {
    {kWheelSet0, sizeof kWheelSet0 / 2}, {kWheelSet1, sizeof kWheelSet1 / 2},
    {kWheelSet2, sizeof kWheelSet2 / 2}, {kWheelSet3, sizeof kWheelSet3 / 2},
};

// The components each tunable vehicle lists as fitting (at most 18).
namespace {
// Transfender: three lists of generic parts.
const int16_t kTransfenderFull[] = {1000, 1001, 1002, 1003, 1014, 1023, 1004, 1005, 1006,
                                    1007, 1017, 1013, 1024, 1018, 1019, 1020, 1021, 1022};
// Twelve ids, so the record's remaining six slots hold -1. The full list above uses all 18 slots,
// and an id added to it would be cut off by SetUpgradeList.
const int16_t kTransfenderSport[] = {1000, 1001, 1003, 1004, 1005, 1006, 1007, 1017, 1013, 1019, 1020, 1021};
// Holds both vents, 1142 for the right and 1143 for the left. Like every list here that has a side
// skirt, it names both halves of the pair (1007 and 1017). No list names a wheel, nitro, stereo or
// hydraulics part.
const int16_t kTransfenderBasic[] = {1001, 1002, 1004, 1006, 1007, 1017, 1018, 1022, 1024, 1142, 1143};
// Wheel Arch Angels.
const int16_t kSultan[] = {1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1138, 1139, 1140, 1141, 1169, 1170};
const int16_t kElegy[] = {1034, 1035, 1036, 1037, 1038, 1039, 1040, 1041, 1146, 1147, 1148, 1149, 1171, 1172};
const int16_t kFlash[] = {1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054, 1150, 1151, 1152, 1153};
const int16_t kJester[] = {1065, 1066, 1067, 1068, 1069, 1070, 1071, 1072, 1158, 1159, 1160, 1161, 1162};
const int16_t kStratum[] = {1055, 1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1154, 1155, 1156, 1157};
const int16_t kUranus[] = {1088, 1089, 1090, 1091, 1092, 1093, 1094, 1095, 1163, 1164, 1165, 1166, 1167, 1168};
// Loco Low Co.
const int16_t kRemington[] = {1100, 1101, 1122, 1106, 1124, 1123, 1125, 1126, 1127, 1178, 1179, 1180, 1185};
const int16_t kSlamvan[] = {1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118, 1119, 1120, 1121};
const int16_t kBlade[] = {1103, 1104, 1105, 1107, 1108, 1128, 1181, 1182, 1183, 1184};
const int16_t kSavanna[] = {1102, 1133, 1129, 1130, 1131, 1132, 1186, 1187, 1188, 1189};
const int16_t kBroadway[] = {1042, 1099, 1043, 1044, 1174, 1175, 1176, 1177};
const int16_t kTornado[] = {1134, 1137, 1135, 1136, 1190, 1191, 1192, 1193};
}  // namespace

// Expands to two initializers, the ids and their number. The argument must be a real array: with a
// pointer, sizeof would measure the pointer and the count would be wrong.
#define ZEB_LIST(list) list, sizeof list / sizeof list[0]
// One row per vehicle. PlaceVehicle walks the whole table without stopping, so if an id stood here
// twice the later row would overwrite the earlier one. A vehicle with no row keeps a list of
// eighteen -1 entries.
const UpgradeList kUpgradeLists[] = {
    {401, ZEB_LIST(kTransfenderFull)},  {405, ZEB_LIST(kTransfenderFull)},  {410, ZEB_LIST(kTransfenderFull)},
    {420, ZEB_LIST(kTransfenderFull)},  {426, ZEB_LIST(kTransfenderFull)},  {436, ZEB_LIST(kTransfenderFull)},
    {439, ZEB_LIST(kTransfenderFull)},  {475, ZEB_LIST(kTransfenderFull)},  {491, ZEB_LIST(kTransfenderFull)},
    {496, ZEB_LIST(kTransfenderFull)},  {516, ZEB_LIST(kTransfenderFull)},  {517, ZEB_LIST(kTransfenderFull)},
    {518, ZEB_LIST(kTransfenderFull)},  {527, ZEB_LIST(kTransfenderFull)},  {540, ZEB_LIST(kTransfenderFull)},
    {542, ZEB_LIST(kTransfenderFull)},  {546, ZEB_LIST(kTransfenderFull)},  {547, ZEB_LIST(kTransfenderFull)},
    {549, ZEB_LIST(kTransfenderFull)},  {550, ZEB_LIST(kTransfenderFull)},  {551, ZEB_LIST(kTransfenderFull)},
    {585, ZEB_LIST(kTransfenderFull)},  {589, ZEB_LIST(kTransfenderFull)},  {600, ZEB_LIST(kTransfenderFull)},
    {603, ZEB_LIST(kTransfenderFull)},  {402, ZEB_LIST(kTransfenderSport)}, {404, ZEB_LIST(kTransfenderSport)},
    {411, ZEB_LIST(kTransfenderSport)}, {415, ZEB_LIST(kTransfenderSport)}, {429, ZEB_LIST(kTransfenderSport)},
    {451, ZEB_LIST(kTransfenderSport)}, {477, ZEB_LIST(kTransfenderSport)}, {480, ZEB_LIST(kTransfenderSport)},
    {506, ZEB_LIST(kTransfenderSport)}, {541, ZEB_LIST(kTransfenderSport)}, {602, ZEB_LIST(kTransfenderSport)},
    {400, ZEB_LIST(kTransfenderBasic)}, {412, ZEB_LIST(kTransfenderBasic)}, {418, ZEB_LIST(kTransfenderBasic)},
    {422, ZEB_LIST(kTransfenderBasic)}, {458, ZEB_LIST(kTransfenderBasic)}, {466, ZEB_LIST(kTransfenderBasic)},
    {467, ZEB_LIST(kTransfenderBasic)}, {478, ZEB_LIST(kTransfenderBasic)}, {479, ZEB_LIST(kTransfenderBasic)},
    {489, ZEB_LIST(kTransfenderBasic)}, {492, ZEB_LIST(kTransfenderBasic)}, {500, ZEB_LIST(kTransfenderBasic)},
    {507, ZEB_LIST(kTransfenderBasic)}, {526, ZEB_LIST(kTransfenderBasic)}, {529, ZEB_LIST(kTransfenderBasic)},
    {533, ZEB_LIST(kTransfenderBasic)}, {543, ZEB_LIST(kTransfenderBasic)}, {545, ZEB_LIST(kTransfenderBasic)},
    {554, ZEB_LIST(kTransfenderBasic)}, {555, ZEB_LIST(kTransfenderBasic)}, {566, ZEB_LIST(kTransfenderBasic)},
    {579, ZEB_LIST(kTransfenderBasic)}, {580, ZEB_LIST(kTransfenderBasic)}, {587, ZEB_LIST(kTransfenderBasic)},
    {560, ZEB_LIST(kSultan)},           {562, ZEB_LIST(kElegy)},            {565, ZEB_LIST(kFlash)},
    {559, ZEB_LIST(kJester)},           {561, ZEB_LIST(kStratum)},          {558, ZEB_LIST(kUranus)},
    {534, ZEB_LIST(kRemington)},        {535, ZEB_LIST(kSlamvan)},          {536, ZEB_LIST(kBlade)},
    {567, ZEB_LIST(kSavanna)},          {575, ZEB_LIST(kBroadway)},         {576, ZEB_LIST(kTornado)},
};
const uint32_t kUpgradeListCount = sizeof kUpgradeLists / sizeof kUpgradeLists[0];

// Counts may not exceed kMaxRemaps (4), the number of texture slots a record has. Paint jobs and
// upgrade lists are independent: 483 has a paint job here but no row in kUpgradeLists.
const Paintjobs kPaintjobs[] = {
    {483, 1}, {534, 3}, {535, 3}, {536, 3}, {558, 3}, {559, 3}, {560, 3},
    {561, 3}, {562, 3}, {565, 3}, {567, 3}, {575, 2}, {576, 3},
};
const uint32_t kPaintjobCount = sizeof kPaintjobs / sizeof kPaintjobs[0];
#undef ZEB_LIST

// ---- The model table --------------------------------------------------------------------------------
namespace {

constexpr int32_t kLowestModelCount = 20000;  // the game's, and what the records need
// Already holds the lowest count before any table is built, while gTable and gKinds are still
// empty. A range check against it is therefore not enough before BuildTable has run.
int32_t gModelCount = kLowestModelCount;
// Record sizes as the game's: vehicle records hold the upgrade list at 0x2D6.
constexpr uint32_t kVehicleRecordSize = 0x308;
// Large enough for the kind byte at 0x13, but far too short for the upgrade list at 0x2D6. Code
// has to know a record's type before it reads vehicle fields from it.
constexpr uint32_t kSimpleRecordSize = 0x20;
constexpr uint32_t kPedRecordSize = 0x60;
// The list takes 18 * 2 = 36 bytes, from 0x2D6 up to 0x2FA, which is exactly where the entry of
// paint job 1 begins. A nineteenth entry would overwrite that paint job.
constexpr uint32_t kUpgradeListOffset = 0x2D6;
constexpr uint32_t kUpgradeListEntries = 18;
constexpr uint32_t kKindByteOffset = 0x13;
// Paint-job texture dictionaries, uint16 each, the one of paint job p at 0x2F8 + 2p.
constexpr uint32_t kRemapTxdOffset = 0x2F8;
// Paint jobs count from 1. The slot for p = 0 would lie at 0x2F8, which is the last entry of the
// upgrade list, so the functions that take a paint job reject 0.
constexpr int32_t kMaxRemaps = 4;
constexpr uint8_t kTypeSimple = 1, kTypeVehicle = 6, kTypePed = 7;
constexpr uint32_t kLinkedUpgradeCapacity = 30;
// The second parts follow the first ones as a separate array: 30 entries of 2 bytes make 60, or
// 0x3C. Changing the capacity means changing this offset too.
constexpr uint32_t kLinkedSecondParts = 0x3C;
constexpr uint32_t kPage = 0x1000;

// What the simulation knows of a record apart from its bytes. Kind and type are separate answers
// and may disagree on purpose: kSmallProp answers Car as its category while its type is that of a
// simple model.
struct Model {
  int32_t id;
  const char* name;  // null: found by no name
  ModelKind kind;    // what the category tests answer
  uint8_t type;      // what the record's type operation answers
  int32_t paintjobs;
};

// One slot per 4 bytes of the unimplemented range, so the addresses FillOperations hands out stay
// inside it.
constexpr uint32_t kOperationSlots = addr::kUnimplementedOpsSize / 4;
struct OperationTable {
  uint32_t slots[kOperationSlots];
};
// Records store the address of one of these tables in their first four bytes. The two differ only
// in the type operation at byte offset 0x10, which gOpsWithoutType has as zero.
OperationTable gOps, gOpsWithoutType;

// Indexed by model id, with the record's address or 0 for an id that has no model. The addresses
// are kept as 32-bit values, the form in which TableAddress exposes the table.
std::vector<uint32_t> gTable;
std::vector<ModelKind> gKinds;
// Owns the memory of all records except the one on the guarded page. When the vector grows only
// the owners move, not the arrays, so the addresses held in gTable and gByRecord stay valid until
// BuildTable clears it.
std::vector<std::unique_ptr<uint8_t[]>> gRecords;
// Finds the Model for a record's address without touching the record. That is why an unknown or
// broken pointer can be recognised and noted instead of being read.
std::map<const void*, Model> gByRecord;
// Kept in the order of placement, and RecordByName takes the first match. Only the pointer to the
// name is stored, so names must outlive the table, as the string literals used here do.
std::vector<std::pair<const char*, int32_t>> gNames;
uint8_t* gGuardedPage;  // a readable page followed by an unreadable one, kept across starts
// The reported count is stored apart from the ids so that the two can be made to disagree through
// SetWheelSet.
struct ActiveWheelSet {
  std::vector<int32_t> ids;
  int32_t reportedCount;
};
ActiveWheelSet gWheelSets[4];

// Stands in slot 4 of gOps and is reached through a record's method table, with the record as
// self. The type comes from gByRecord, so a pointer that is not a current record is noted as an
// anomaly and answered with 0.
uint32_t SIM_THISCALL RecordType(void* self) {
  auto it = gByRecord.find(self);
  if (it == gByRecord.end()) {
    NoteAnomaly("model type asked of " + std::to_string(AddressOf(self)) + ", which is no model record");
    return ByteResult(0);
  }
  return ByteResult(it->second.type);
}

// Gives each slot its own address in the unimplemented range, so the address alone shows which
// operation was called: slot 3 gets the base plus 12. BuildTable sets the type slot afterwards,
// since this fill would overwrite it.
void FillOperations(OperationTable* table) {
  for (uint32_t i = 0; i < kOperationSlots; ++i) table->slots[i] = addr::kUnimplementedModelOps + 4 * i;
}

// Returns a borrowed pointer; gRecords keeps the ownership. The raw pointer is taken before the
// move because the local owner is empty after it.
uint8_t* NewRecord(uint32_t size) {
  std::unique_ptr<uint8_t[]> record(new uint8_t[size]);
  uint8_t* raw = record.get();
  gRecords.push_back(std::move(record));
  return raw;
}

// Places a record in the table. A null method table or one without the type
// operation makes a broken record.
uint8_t* Place(const Model& model, uint8_t* record, uint32_t size, const OperationTable* ops) {
  // Clears the whole record to a non-zero pattern, so a field nobody sets does not pass for a
  // valid 0. Callers must write their fields after Place, never before it.
  memset(record, 0xCC, size);
  uint32_t table = ops ? AddressOf(ops->slots) : 0;
  memcpy(record, &table, 4);
  // The id is used as an index with no check, so it must lie from 0 to gModelCount - 1. Table
  // entry and kind are set together, and ComponentKindByte relies on this: an id whose kind is
  // Upgrade also has a record.
  gTable[model.id] = AddressOf(record);
  gKinds[model.id] = model.kind;
  gByRecord[record] = model;
  if (model.name) gNames.emplace_back(model.name, model.id);
  return record;
}

// Writes all 18 entries on every call, so nothing of an earlier list remains. Unused slots get -1,
// ids past the eighteenth are dropped, and a count of 0 allows a null ids pointer because it is
// then never read.
void SetUpgradeList(uint8_t* record, const int16_t* ids, uint32_t count) {
  for (uint32_t i = 0; i < kUpgradeListEntries; ++i) {
    int16_t id = i < count ? ids[i] : -1;
    memcpy(record + kUpgradeListOffset + 2 * i, &id, 2);
  }
}

// Builds a full vehicle record: Place fills it, then the list, the texture slots and the model's
// own upgrades are written over the fill. The ops argument exists for the broken records, which
// pass null or the table without the type operation.
uint8_t* PlaceVehicle(int32_t id, const char* name, ModelKind kind, const OperationTable* ops = &gOps) {
  int32_t paintjobs = 0;
  for (uint32_t i = 0; i < kPaintjobCount; ++i) {
    if (kPaintjobs[i].vehicle == id) paintjobs = kPaintjobs[i].count;
  }
  uint8_t* record = Place(Model{id, name, kind, kTypeVehicle, paintjobs}, NewRecord(kVehicleRecordSize),
                          kVehicleRecordSize, ops);
  // Needed for vehicles without a row in kUpgradeLists. Without it their slots would keep the 0xCC
  // fill and read as the id -13108 instead of -1.
  SetUpgradeList(record, nullptr, 0);
  for (int32_t p = 1; p <= kMaxRemaps; ++p) {
    // Slots beyond the vehicle's paint jobs get 0xFFFF, which RecordRemapTxd turns into -1.
    // Vehicle 575 has two paint jobs, so its slots 1 and 2 get numbers and slots 3 and 4 get
    // 0xFFFF.
    uint16_t txd = p <= paintjobs ? static_cast<uint16_t>(PaintjobTxd(id, p)) : 0xFFFF;
    memcpy(record + kRemapTxdOffset + 2 * p, &txd, 2);
  }
  for (uint32_t i = 0; i < kUpgradeListCount; ++i) {
    if (kUpgradeLists[i].vehicle == id) SetUpgradeList(record, kUpgradeLists[i].ids, kUpgradeLists[i].count);
  }
  return record;
}

// The kind byte goes in after Place, whose fill would wipe it. A null name leaves the component
// reachable by id only.
void PlaceComponent(int32_t id, const char* name, uint8_t kindByte) {
  uint8_t* record =
      Place(Model{id, name, ModelKind::Upgrade, kTypeSimple, 0}, NewRecord(kSimpleRecordSize), kSimpleRecordSize, &gOps);
  record[kKindByteOffset] = kindByte;
}

// Names of a few components.
const struct {
  int16_t id;
  const char* name;
} kComponentNames[] = {
    {1008, "nto_b_l"},   {1009, "nto_b_s"},   {1010, "nto_b_tw"},  {1086, "stereo"},    {1087, "hydralics"},
    {1025, "wheel_or1"}, {1073, "wheel_sr6"}, {1074, "wheel_sr3"}, {1075, "wheel_sr2"}, {1076, "wheel_lr4"},
    {1077, "wheel_lr1"}, {1078, "wheel_lr3"}, {1079, "wheel_sr1"}, {1080, "wheel_sr5"}, {1081, "wheel_sr4"},
    {1082, "wheel_gn1"}, {1083, "wheel_lr2"}, {1084, "wheel_lr5"}, {1085, "wheel_gn2"}, {1096, "wheel_gn3"},
    {1097, "wheel_gn4"}, {1098, "wheel_gn5"},
};

// Returns null for an id not in the list, such as 1000. That is a normal result: Place then adds
// no entry to gNames.
const char* ComponentName(int32_t id) {
  for (const auto& entry : kComponentNames) {
    if (entry.id == id) return entry.name;
  }
  return nullptr;
}

bool SameNameFolded(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    // The casts matter because tolower is undefined for negative values, which a plain char above
    // 127 may give.
    if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return false;
  }
  // At least one string has ended here, so the characters are equal only if both have. "bus"
  // against "busy" compares 0 with 'y' and is no match.
  return *a == *b;
}

}  // namespace

// Builds everything anew, and the other functions that read the table need it to have run. It
// frees the records of the previous build and may move the table, so record pointers and the
// result of TableAddress must be fetched again afterwards. Changes made through SetWheelSet or
// SetRecordRemapTxd are lost.
void BuildTable(int32_t modelCount) {
  // A smaller request is raised to the floor: 5000 gives 20000 entries. This keeps the ids placed
  // below within the table.
  gModelCount = modelCount < kLowestModelCount ? kLowestModelCount : modelCount;
  FillOperations(&gOps);
  gOps.slots[0x10 / 4] = AddressOf(reinterpret_cast<const void*>(&RecordType));
  FillOperations(&gOpsWithoutType);
  gOpsWithoutType.slots[0x10 / 4] = 0;
  gTable.assign(gModelCount, 0);
  gKinds.assign(gModelCount, ModelKind::None);
  gRecords.clear();
  gByRecord.clear();
  gNames.clear();
  for (int32_t set = 0; set < 4; ++set) {
    // The ids are copied, so SetWheelSet can change a set without touching the constant tables,
    // and each build starts from the same four sets.
    gWheelSets[set].ids.assign(kWheelSets[set].ids, kWheelSets[set].ids + kWheelSets[set].count);
    gWheelSets[set].reportedCount = static_cast<int32_t>(kWheelSets[set].count);
  }

  Place(Model{0, "null", ModelKind::Ped, kTypePed, 0}, NewRecord(kPedRecordSize), kPedRecordSize, &gOps);
  Place(Model{7, "male01", ModelKind::Ped, kTypePed, 0}, NewRecord(kPedRecordSize), kPedRecordSize, &gOps);
  for (uint32_t i = 0; i < kVehicleCount; ++i) PlaceVehicle(kVehicles[i].id, kVehicles[i].name, kVehicles[i].kind);
  for (uint32_t g = 0; g < kComponentGroupCount; ++g) {
    for (uint32_t i = 0; i < kComponentGroups[g].count; ++i) {
      int32_t id = kComponentGroups[g].ids[i];
      PlaceComponent(id, ComponentName(id), kComponentGroups[g].kindByte);
    }
  }
  for (uint32_t i = 0; i < kSideSkirtPairCount; ++i) {
    PlaceComponent(kSideSkirtPairs[i].first, nullptr, kKindSideSkirt);
    PlaceComponent(kSideSkirtPairs[i].second, nullptr, kKindOtherSideSkirt);
  }

  // The broken records.
  PlaceVehicle(kNoMethodTable, "novtable", ModelKind::Car, nullptr);
  // Only the method table lacks the type operation. The Model still says vehicle, so VehicleRecord
  // accepts this record.
  PlaceVehicle(kNoTypeOperation, "notypeop", ModelKind::Car, &gOpsWithoutType);
  // Done once and kept, since the pages are not owned by gRecords. If the allocation fails the
  // pointer stays null, kSmallProp gets no record in this build, and the next build tries again.
  if (!gGuardedPage) {
    gGuardedPage = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD previous = 0;
    if (!gGuardedPage || !VirtualProtect(gGuardedPage + kPage, kPage, PAGE_NOACCESS, &previous)) {
      NoteAnomaly("simulated game: cannot set up the unreadable page after the small record");
    }
  }
  if (gGuardedPage) {
    // The record takes the last 0x20 bytes of the readable page, offsets 0xFE0 to 0xFFF. Any read
    // past its end, such as the upgrade list at 0x2D6 from its start, lands in the second page and
    // faults. The category still says car, so only the type reveals that the vehicle fields are
    // absent.
    Place(Model{kSmallProp, "tinyprop", ModelKind::Car, kTypeSimple, 0}, gGuardedPage + kPage - kSimpleRecordSize,
          kSimpleRecordSize, &gOps);
  }
  // The reverse case: the record is a complete vehicle by type, but KindOfModel answers None for
  // it.
  PlaceVehicle(kNoCategory, "nocateg", ModelKind::None);
  uint8_t* badParts = PlaceVehicle(kBadParts, "badparts", ModelKind::Car);
  // Fills all 18 slots with a mix: -1 in the first slot and again later, 0 (a ped), a negative id,
  // 25000 (past the lowest table size), broken records, a vehicle (400) and real components. Valid
  // ids come after the first -1, so a reader that stops there misses them.
  const int16_t kBadPartsList[] = {-1,   0,    -5,   25000, kNullEntry, kNoMethodTable, kNoTypeOperation, 400, 1000,
                                   1017, 1001, 1004, 1013,  1169,       1007,           -1,               0,   -1};
  SetUpgradeList(badParts, kBadPartsList, sizeof kBadPartsList / sizeof kBadPartsList[0]);
}

// Answers None for an id out of range or without a model. The test for empty gKinds covers calls
// before the first BuildTable, when gModelCount is already 20000 but there is nothing to index.
ModelKind KindOfModel(int32_t model) {
  if (model < 0 || model >= gModelCount || gKinds.empty()) return ModelKind::None;
  return gKinds[model];
}

// Compares without regard to case, so "Infernus" finds 411. outId may be null and is written only
// on a match; after a null result the caller's variable still holds its old value.
void* RecordByName(const char* name, int32_t* outId) {
  if (!name) return nullptr;
  for (const auto& entry : gNames) {
    if (SameNameFolded(entry.first, name)) {
      if (outId) *outId = entry.second;
      return reinterpret_cast<void*>(static_cast<uintptr_t>(gTable[entry.second]));
    }
  }
  return nullptr;
}

// Points into the vector's own storage, so it holds only until the next BuildTable.
uint32_t TableAddress() { return AddressOf(gTable.data()); }
int32_t TableCount() { return gModelCount; }

// Writes into the game's address range, not into this module's tables. The 21 pairs come first,
// the nine spare entries of both arrays get -1, and the count is written as four bytes at its own
// address.
void WriteLinkedUpgradeList() {
  uint8_t* list = GameAt<uint8_t>(addr::kLinkedUpgradeList);
  for (uint32_t i = 0; i < kLinkedUpgradeCapacity; ++i) {
    int16_t first = i < kSideSkirtPairCount ? kSideSkirtPairs[i].first : -1;
    int16_t second = i < kSideSkirtPairCount ? kSideSkirtPairs[i].second : -1;
    memcpy(list + 2 * i, &first, 2);
    memcpy(list + kLinkedSecondParts + 2 * i, &second, 2);
  }
  uint32_t count = kSideSkirtPairCount;
  memcpy(GameAt<uint8_t>(addr::kLinkedUpgradeCount), &count, 4);
}

// As the game: the partner of either part of a pair among the first `count`
// pairs (never more than the list holds).
int16_t FindOtherUpgrade(const void* list, int32_t upgrade) {
  // Only the one list address is accepted, because the count is read at a fixed distance from it.
  if (list != GameAt<void>(addr::kLinkedUpgradeList)) {
    NoteAnomaly("linked upgrade list routine called on " + std::to_string(AddressOf(list)) + ", not on 0xB4E6D8");
    return -1;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(list);
  uint32_t count;
  memcpy(&count, bytes + (addr::kLinkedUpgradeCount - addr::kLinkedUpgradeList), 4);
  // The count comes from memory that others may write. Without the limit a count above 30 would
  // make the loop read the second parts as first parts and go on past the list.
  if (count > kLinkedUpgradeCapacity) count = kLinkedUpgradeCapacity;
  const int16_t id = static_cast<int16_t>(upgrade);
  for (uint32_t i = 0; i < count; ++i) {
    int16_t first, second;
    memcpy(&first, bytes + 2 * i, 2);
    memcpy(&second, bytes + kLinkedSecondParts + 2 * i, 2);
    // Works in both directions: 1007 gives 1017 and 1017 gives 1007. An id in no pair falls
    // through to -1.
    if (first == id) return second;
    if (second == id) return first;
  }
  return -1;
}

// Takes a record, not an id, and answers from its Model. Texture numbers changed with
// SetRecordRemapTxd do not alter this count.
int32_t NumberOfRemaps(const void* record) {
  auto it = gByRecord.find(record);
  if (it == gByRecord.end() || it->second.type != kTypeVehicle) {
    NoteAnomaly("number of remaps asked of " + std::to_string(AddressOf(record)) + ", which is no vehicle record");
    return 0;
  }
  return it->second.paintjobs;
}

// The kind test also covers the range check and the missing record, so the table entry can be read
// directly. Returns 49 for the front bumper 1117, 48 for the lamp 1013, and -1 for anything that
// is no component.
int32_t ComponentKindByte(int32_t id) {
  if (KindOfModel(id) != ModelKind::Upgrade) return -1;
  const uint8_t* record = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(gTable[id]));
  return record[kKindByteOffset];
}

// Reads the list in the record itself, not kUpgradeLists, so it sees what the record holds now.
// All 18 slots are searched, past any -1, which matters for kBadParts. Asking for -1 is true where
// a slot is unused.
bool VehicleListsUpgrade(int32_t vehicle, int32_t id) {
  if (vehicle < 0 || vehicle >= gModelCount || !gTable[vehicle]) return false;
  auto it = gByRecord.find(reinterpret_cast<const void*>(static_cast<uintptr_t>(gTable[vehicle])));
  if (it == gByRecord.end() || it->second.type != kTypeVehicle) return false;
  const uint8_t* record = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(gTable[vehicle]));
  for (uint32_t i = 0; i < kUpgradeListEntries; ++i) {
    int16_t listed;
    memcpy(&listed, record + kUpgradeListOffset + 2 * i, 2);
    if (listed == id) return true;
  }
  return false;
}

// Answers by vehicle id from the constant table, with 0 for a vehicle that has no row, and so
// works without any record.
int32_t PaintjobCount(int32_t vehicle) {
  for (uint32_t i = 0; i < kPaintjobCount; ++i) {
    if (kPaintjobs[i].vehicle == vehicle) return kPaintjobs[i].count;
  }
  return 0;
}

// The team's own numbering of the paint-job dictionaries: four per vehicle
// from 1000 on (the game's own numbers depend on its archive order).
int32_t PaintjobTxd(int32_t vehicle, int32_t paintjob) {
  // The count check also keeps out ids that are no vehicle, since their count is 0. Paint job 3 of
  // 576 gives 1000 + 176 * 4 + 2 = 1706; paint job 2 of 483 gives -1, as that vehicle has one.
  if (paintjob < 1 || paintjob > kMaxRemaps || paintjob > PaintjobCount(vehicle)) return -1;
  return 1000 + (vehicle - 400) * kMaxRemaps + (paintjob - 1);
}

// Returns null for an empty id, a ped, a component or kSmallProp, whose records lack the vehicle
// fields. The pointer is borrowed and ends with the next BuildTable.
uint8_t* VehicleRecord(int32_t vehicle) {
  if (vehicle < 0 || vehicle >= gModelCount || !gTable[vehicle]) return nullptr;
  auto it = gByRecord.find(reinterpret_cast<const void*>(static_cast<uintptr_t>(gTable[vehicle])));
  if (it == gByRecord.end() || it->second.type != kTypeVehicle) return nullptr;
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(gTable[vehicle]));
}

// Reads the number stored in the record, which may differ from PaintjobTxd after
// SetRecordRemapTxd. A missing vehicle, a paint job outside 1..4 and an unused slot all give -1.
int32_t RecordRemapTxd(int32_t vehicle, int32_t paintjob) {
  const uint8_t* record = VehicleRecord(vehicle);
  if (!record || paintjob < 1 || paintjob > kMaxRemaps) return -1;
  uint16_t txd;
  memcpy(&txd, record + kRemapTxdOffset + 2 * paintjob, 2);
  return txd == 0xFFFF ? -1 : txd;
}

// Does nothing for an unknown vehicle or a paint job outside 1..4. Storing 0xFFFF marks the slot
// as unused, and any of the four slots can be set, even beyond the vehicle's own paint job count.
void SetRecordRemapTxd(int32_t vehicle, int32_t paintjob, uint16_t txd) {
  uint8_t* record = VehicleRecord(vehicle);
  if (record && paintjob >= 1 && paintjob <= kMaxRemaps) memcpy(record + kRemapTxdOffset + 2 * paintjob, &txd, 2);
}

// Gives the reported count, which need not match the number of ids. An unknown set counts 0.
int32_t WheelUpgradesInSet(int32_t set) {
  return set >= 0 && set < 4 ? gWheelSets[set].reportedCount : 0;
}

// Checks the index against the ids really held, not the reported count. With two ids and a
// reported count of 5, indices 2 to 4 give -1.
int32_t WheelUpgradeOfSet(int32_t set, int32_t index) {
  if (set < 0 || set >= 4 || index < 0 || static_cast<size_t>(index) >= gWheelSets[set].ids.size()) return -1;
  return gWheelSets[set].ids[index];
}

// Stores the count as given, without comparing it to the ids. An unknown set is ignored.
void SetWheelSet(int32_t set, const std::vector<int32_t>& ids, int32_t reportedCount) {
  if (set < 0 || set >= 4) return;
  gWheelSets[set].ids = ids;
  gWheelSets[set].reportedCount = reportedCount;
}

}  // namespace vehicle_models
}  // namespace sim
