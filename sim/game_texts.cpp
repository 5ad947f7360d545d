// The game's text data as the creator reads it: the text file and the vehicle
// definition file beside the executable, generated from the simulated game's
// own names; the zones and their text keys; the entry/exit stack's interior
// keys; the text keys in the vehicle model records; and the game's own text
// lookup on its text object.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>

#include "sim/addresses.h"
#include "sim/creator_internal.h"
#include "sim/internal.h"
#include "sim/vehicle_models.h"

namespace sim {

namespace {

constexpr uint32_t kRecordTextKey = 0x32;  // 8 characters in a vehicle model record
constexpr uint32_t kZoneTextKey = 0x08;
constexpr int32_t kAreaStackEntries = 4;

// English names where the game's differ from the model name written with a
// capital; every other vehicle is called by its model name.
const struct {
  int16_t id;
  const char* name;
} kEnglishNames[] = {
    {400, "Landstalker"},     {403, "Linerunner"},        {411, "Infernus"},          {435, "Article Trailer"},
    {449, "Tram"},            {450, "Article Trailer 2"}, {487, "Maverick"},          {515, "Roadtrain"},
    {520, "Hydra"},           {522, "NRG-500"},           {525, "Towtruck"},          {537, "Freight"},
    {560, "Sultan"},          {562, "Elegy"},             {565, "Flash"},             {584, "Petrol Trailer"},
    {591, "Article Trailer 3"}, {606, "Baggage Trailer"}, {607, "Baggage Trailer"},  {608, "Stairs"},
    {610, "Farm Trailer"},    {611, "Utility Trailer"},
};

struct Zone {
  char reserved[8];
  char key[8];
  float minX, minY, maxX, maxY;
};
const Zone kDefaultZones[] = {
    {{}, "GAN", 2222.0f, -1852.0f, 2632.0f, -1628.0f},
    {{}, "LMEX", 1072.0f, -1620.0f, 1370.0f, -1380.0f},
    {{}, "LA", 44.0f, -2892.0f, 2997.0f, -768.0f},  // Los Santos around them all
};
const TextEntry kPlaceTexts[] = {
    {"GAN", "Ganton"}, {"LMEX", "Little Mexico"}, {"LA", "Los Santos"}, {"GANG", "Ryder's House"},
    {"BARBERS", "Barber Shop"}, {"CARMOD1", "TransFender"},
};

struct Texts {
  std::vector<Zone> zones;
  std::map<std::string, std::string> gameTexts;  // the game's current language
  std::string answer;                            // the last text the lookup gave
};
Texts gTexts;

std::string Capitalised(const char* name) {
  std::string text = name;
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

std::string EnglishName(const vehicle_models::Vehicle& vehicle) {
  for (const auto& entry : kEnglishNames) {
    if (entry.id == vehicle.id) return entry.name;
  }
  return Capitalised(vehicle.name);
}

void Put32(std::vector<uint8_t>* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Set32(std::vector<uint8_t>* bytes, uint32_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void PutName(std::vector<uint8_t>* bytes, const std::string& name, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes->push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

}  // namespace

uint32_t TextKeyHash(const std::string& key) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : key) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
  }
  return crc;
}

TextFileImage BuildTextFile(std::vector<TextEntry> entries, const std::vector<std::string>& tables, bool sorted) {
  TextFileImage file{{}, 0, 0, 0};
  std::vector<uint8_t>& b = file.bytes;
  Put32(&b, 0x00080004);  // the game's version word: not examined
  PutName(&b, "TABL", 4);
  Put32(&b, static_cast<uint32_t>(12 * tables.size()));
  for (const std::string& table : tables) {
    PutName(&b, table, 8);
    if (table == "MAIN") file.mainOffsetField = static_cast<uint32_t>(b.size());
    Put32(&b, 0);
  }
  if (sorted) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TextEntry& x, const TextEntry& y) { return TextKeyHash(x.key) < TextKeyHash(y.key); });
  }
  file.keyTable = static_cast<uint32_t>(b.size());
  if (file.mainOffsetField) Set32(&b, file.mainOffsetField, file.keyTable);
  PutName(&b, "TKEY", 4);
  Put32(&b, static_cast<uint32_t>(8 * entries.size()));
  std::string data;
  for (const TextEntry& entry : entries) {
    Put32(&b, static_cast<uint32_t>(data.size()));
    Put32(&b, TextKeyHash(entry.key));
    data += entry.text;
    data += '\0';
  }
  file.dataBlock = static_cast<uint32_t>(b.size());
  PutName(&b, "TDAT", 4);
  Put32(&b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return file;
}

std::string VehicleTextKey(int32_t model) {
  for (uint32_t i = 0; i < vehicle_models::kVehicleCount; ++i) {
    const vehicle_models::Vehicle& vehicle = vehicle_models::kVehicles[i];
    if (vehicle.id != model) continue;
    // Keys hold at most seven letters: longer names keep their first six and their last.
    std::string key;
    for (const char* c = vehicle.name; *c; ++c) key += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 32 : *c);
    if (key.size() > 7) key = key.substr(0, 6) + key.back();
    return key;
  }
  return "";
}

std::vector<TextEntry> EnglishTexts() {
  std::vector<TextEntry> texts;
  for (uint32_t i = 0; i < vehicle_models::kVehicleCount; ++i) {
    const vehicle_models::Vehicle& vehicle = vehicle_models::kVehicles[i];
    texts.push_back(TextEntry{VehicleTextKey(vehicle.id), EnglishName(vehicle)});
  }
  for (const TextEntry& entry : kPlaceTexts) texts.push_back(entry);
  return texts;
}

std::string VehicleDefinitions() {
  std::string text = "#\r\n# vehicle definitions of the simulated game\r\n#\r\ncars\r\n";
  for (uint32_t i = 0; i < vehicle_models::kVehicleCount; ++i) {
    const vehicle_models::Vehicle& vehicle = vehicle_models::kVehicles[i];
    char line[160];
    snprintf(line, sizeof line, "%d,\t%s,\t%s,\tcar,\t%s,\t%s,\tnull,\tnormal,\t10,\t0,\t0,\t-1,\t0.7,\t0.7,\t0\r\n",
             vehicle.id, vehicle.name, vehicle.name, VehicleTextKey(vehicle.id).c_str(),
             VehicleTextKey(vehicle.id).c_str());
    text += line;
  }
  return text + "end\r\n";
}

std::string GameFilePath(const std::string& relative) { return ProgramFolder() + "\\" + relative; }

void WriteGameFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
  std::string path = GameFilePath(relative);
  CreateDirectoryA(path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) {
    NoteAnomaly("simulated game: cannot write " + path);
    return;
  }
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

void WriteGameFile(const std::string& relative, const std::string& text) {
  WriteGameFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

void RemoveGameFile(const std::string& relative) { DeleteFileA(GameFilePath(relative).c_str()); }

void InstallGameFiles() {
  WriteGameFile(kTextFile, BuildTextFile(EnglishTexts()).bytes);
  WriteGameFile(kVehicleFile, VehicleDefinitions());
}

// Every suite's game folder is the folder of its program, shared by all the
// suites: the files are written when missing and otherwise left to the suite
// that changes them (which puts them back as they were).
void EnsureGameFiles() {
  if (GetFileAttributesA(GameFilePath(kTextFile).c_str()) == INVALID_FILE_ATTRIBUTES) {
    WriteGameFile(kTextFile, BuildTextFile(EnglishTexts()).bytes);
  }
  if (GetFileAttributesA(GameFilePath(kVehicleFile).c_str()) == INVALID_FILE_ATTRIBUTES) {
    WriteGameFile(kVehicleFile, VehicleDefinitions());
  }
}

// ---- Zones, the entry/exit stack, the game's texts ----------------------------------------------
void AddZone(const char* key, float minX, float minY, float maxX, float maxY) {
  Zone zone{};
  memset(zone.reserved, 0xCC, sizeof zone.reserved);
  memcpy(zone.key, key, strnlen(key, sizeof zone.key));  // 8 characters, no end when full
  zone.minX = minX;
  zone.minY = minY;
  zone.maxX = maxX;
  zone.maxY = maxY;
  gTexts.zones.push_back(zone);
}

void ClearZones() { gTexts.zones.clear(); }

void* FindZoneRecord(const float* point) {
  Zone* best = nullptr;
  float bestArea = 0.0f;
  for (Zone& zone : gTexts.zones) {
    if (!(point[0] >= zone.minX && point[0] <= zone.maxX && point[1] >= zone.minY && point[1] <= zone.maxY)) continue;
    const float area = (zone.maxX - zone.minX) * (zone.maxY - zone.minY);
    if (!best || area < bestArea) {
      best = &zone;
      bestArea = area;
    }
  }
  static_assert(offsetof(Zone, key) == kZoneTextKey, "the zone's text key where the game keeps it");
  return best;
}

void SetAreaStackPosition(int32_t position) { memcpy(GameAt<uint8_t>(addr::kAreaStackPosition), &position, 4); }

void SetGameText(const std::string& key, const std::string& text) { gTexts.gameTexts[key] = text; }

void ClearGameTexts() { gTexts.gameTexts.clear(); }

const char* GameTextFor(const char* key) {
  std::string wanted;
  for (int i = 0; i < 8 && key[i]; ++i) wanted += static_cast<char>(key[i] >= 'a' && key[i] <= 'z' ? key[i] - 32 : key[i]);
  auto it = gTexts.gameTexts.find(wanted);
  gTexts.answer = it == gTexts.gameTexts.end() ? "" : it->second;
  return gTexts.answer.c_str();
}

void ResetGameTexts() {
  gTexts.zones.clear();
  for (const Zone& zone : kDefaultZones) AddZone(zone.key, zone.minX, zone.minY, zone.maxX, zone.maxY);
  gTexts.gameTexts.clear();
  for (const TextEntry& entry : EnglishTexts()) gTexts.gameTexts[entry.key] = entry.text;
  const uint32_t* table = reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(vehicle_models::TableAddress()));
  for (uint32_t i = 0; i < vehicle_models::kVehicleCount; ++i) {
    const int32_t id = vehicle_models::kVehicles[i].id;
    uint8_t* record = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(table[id]));
    if (!record) continue;
    char key[8] = {};
    const std::string text = VehicleTextKey(id);
    memcpy(key, text.data(), std::min<size_t>(8, text.size()));
    memcpy(record + kRecordTextKey, key, sizeof key);
  }
}

void WriteGameTextData() {
  // The four entries of the entry/exit stack start empty; what follows them
  // is other data (filler here), as the game's would be no pointers either.
  for (int32_t position = 1; position <= kAreaStackEntries; ++position) {
    memset(GameAt<uint8_t>(addr::kAreaStackBase + 4 * position), 0, 4);
  }
}

}  // namespace sim
