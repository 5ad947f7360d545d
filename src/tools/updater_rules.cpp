/*
 * Turns the text of a car file into a normalized record and hands that record to the INI writer.
 * Reading has two stages: the line reader just counts keys and keeps the first text of each, then
 * the normalizing step judges them, so a repeated key can be told from a valid one. Encoding and
 * section checks come before normalizing, so a text that is no car file does not reach it.
 * Rendering expects a normalized record, as the texts and values it uses are filled in there.
 */
#include "tools/updater_record.h"

#include "config/car_values.h"
#include "config/writer.h"
#include "core/ini_values.h"
#include "core/log_lines.h"
#include "base/text.h"

namespace zeb {

namespace {

const char* const kCoreKeyNames[kUpdaterCoreKeyCount] = {"Enabled", "X", "Y", "Z", "Angle", "Interior", "Model"};

// The variant kind that bounds each of the first eleven part keys.
const VariantKind kPartKinds[kPartWheelType + 1] = {
    kVariantPaintjob, kVariantFrontBumper, kVariantRearBumper, kVariantSideSkirt,
    kVariantRoof,     kVariantSpoiler,     kVariantExhaust,    kVariantHood,
    kVariantGrill,    kVariantLights,      kVariantWheels,
};

// Fixed bounds of Nitro, Hydraulics and Stereo.
const int32_t kFixedPartBounds[3] = {4, 1, 1};

// None stands for the lines before the first header and for unknown sections, whose keys are
// dropped.
enum class Section { None, Spawn, Position, Vehicle, Tuning, Trailer };

// A view into someone else's text, without a closing NUL; it must not outlive that text.
struct Span {
  const char* text;
  uint32_t length;
};

Span Trim(Span s) {
  while (s.length > 0 && IsBlank(s.text[0])) ++s.text, --s.length;
  while (s.length > 0 && IsBlank(s.text[s.length - 1])) --s.length;
  return s;
}

bool SpanIsFolded(Span s, const char* word) {
  uint32_t n = TextLength(word);
  if (s.length != n) return false;
  for (uint32_t i = 0; i < n; ++i) {
    if (FoldAscii(s.text[i]) != FoldAscii(word[i])) return false;
  }
  return true;
}

// The inner text of a header line (trimmed), or false when the trimmed line
// is not a header.
bool HeaderInner(Span line, Span* inner) {
  // Three characters at least, so [] is no header, while [ ] is one with an empty inner text.
  if (line.length < 3 || line.text[0] != '[' || line.text[line.length - 1] != ']') return false;
  *inner = Trim(Span{line.text + 1, line.length - 2});
  return true;
}

int32_t TrailerIndexOfInner(Span inner) {
  // The prefix has 8 characters, so 9 or 10 in all means one or two digits. TRAILER_07 gives 7 and
  // index 6; TRAILER_00 and TRAILER_11 give -1.
  if ((inner.length != 9 && inner.length != 10) || !SpanIsFolded(Span{inner.text, 8}, "TRAILER_")) return -1;
  int32_t n = 0;
  for (uint32_t i = 8; i < inner.length; ++i) {
    if (!IsDigit(inner.text[i])) return -1;
    n = n * 10 + (inner.text[i] - '0');
  }
  return (n >= 1 && n <= kUpdaterTrailerCount) ? n - 1 : -1;
}

void CopySpanCut(char* buffer, Span s) {
  uint32_t n = s.length < kUpdaterTextCapacity - 1 ? s.length : kUpdaterTextCapacity - 1;
  CopyBytes(buffer, s.text, n);
  buffer[n] = '\0';
}

// Occurrences add up across repeated sections of one name, so X in two [POSITION] blocks counts 2.
void CountKey(UpdaterKey* key, Span value) {
  if (key->count == 0) CopySpanCut(key->value, value);
  ++key->count;
}

// The record's entry for a key of the current section, or null.
UpdaterKey* FindKey(UpdaterRecord* r, Section section, int32_t trailer, Span key) {
  switch (section) {
    case Section::Spawn:
      return SpanIsFolded(key, "Enabled") ? &r->coreKey[kCoreEnabled] : nullptr;
    case Section::Position:
      for (int32_t k = kCoreX; k <= kCoreInterior; ++k) {
        if (SpanIsFolded(key, kCoreKeyNames[k])) return &r->coreKey[k];
      }
      return nullptr;
    case Section::Vehicle:
      return SpanIsFolded(key, "Model") ? &r->coreKey[kCoreModel] : nullptr;
    case Section::Tuning:
      if (SpanIsFolded(key, "Color")) return &r->colorKey;
      if (SpanIsFolded(key, "Bomb")) return &r->bombKey;
      if (SpanIsFolded(key, "Neon")) return &r->neonKey;
      for (int32_t k = 0; k < kUpdaterPartKeyCount; ++k) {
        if (SpanIsFolded(key, kTuningKeyNames[k])) return &r->tuningKey[k];
      }
      return nullptr;
    case Section::Trailer:
      if (SpanIsFolded(key, "Trailer")) return &r->trailer[trailer].trailerKey;
      if (SpanIsFolded(key, "Angle")) return &r->trailer[trailer].angleKey;
      if (SpanIsFolded(key, "Color")) return &r->trailer[trailer].colorKey;
      return nullptr;
    case Section::None:
      break;
  }
  return nullptr;
}

// The line reader. False at the 65th section header.
bool ReadLines(const char* text, uint32_t length, UpdaterRecord* r) {
  // Same order as UpdaterSection, since k also picks the sectionSeen entry.
  static const char* const kNamed[4] = {"SPAWN", "POSITION", "VEHICLE", "TUNING"};
  static const Section kNamedSections[4] = {Section::Spawn, Section::Position, Section::Vehicle, Section::Tuning};
  Section section = Section::None;
  int32_t trailer = 0;
  uint32_t at = 0;
  while (at < length) {
    uint32_t end = at;
    while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    Span line = Trim(Span{text + at, end - at});
    // CR, LF and CR LF each end one line.
    at = end;
    if (at < length && text[at] == '\r') ++at;
    if (at < length && text[at] == '\n') ++at;

    Span inner;
    if (HeaderInner(line, &inner)) {
      // Unknown and empty headers count towards the 64 too.
      if (r->sectionCount >= kUpdaterSectionLimit) return false;
      ++r->sectionCount;
      // Cleared first, so keys under an unknown header are not taken for the section before it.
      section = Section::None;
      if (inner.length == 0) continue;
      for (int32_t k = 0; k < 4; ++k) {
        if (SpanIsFolded(inner, kNamed[k])) {
          section = kNamedSections[k];
          ++r->sectionSeen[k];
        }
      }
      if (section != Section::None) continue;
      int32_t index = TrailerIndexOfInner(inner);
      if (index >= 0) {
        section = Section::Trailer;
        trailer = index;
        ++r->trailer[index].headerCount;
      }
      continue;
    }

    // The first = splits the line, so a value may hold more of them. A line such as ; X=5 gives
    // the key "; X", which matches no name and is ignored.
    uint32_t equals = 0;
    while (equals < line.length && line.text[equals] != '=') ++equals;
    if (equals == line.length) continue;
    Span key = Trim(Span{line.text, equals});
    Span value = Trim(Span{line.text + equals + 1, line.length - equals - 1});
    UpdaterKey* entry = FindKey(r, section, trailer, key);
    if (entry) CountKey(entry, value);
  }
  return true;
}

bool HasCarSection(const UpdaterRecord& r) {
  for (int32_t k = 0; k < 4; ++k) {
    if (r.sectionSeen[k] > 0) return true;
  }
  for (int32_t n = 0; n < kUpdaterTrailerCount; ++n) {
    if (r.trailer[n].headerCount > 0) return true;
  }
  return false;
}

void SetText(char* buffer, const char* text) { CopyText(buffer, kUpdaterTextCapacity, text); }

void SetDecimal(char* buffer, int32_t value) {
  uint32_t position = 0;
  buffer[0] = '\0';
  AppendDecimal(buffer, kUpdaterTextCapacity, &position, value);
}

// The first word of a value as an integer 0..bound into *out.
bool ReadFirstWord(const char* value, int32_t bound, int32_t* out) {
  int32_t n = 0;
  // *out is left alone on failure; callers depend on this for their preset defaults.
  if (!ReadIntegerToken(value, &n) || n < 0 || n > bound) return false;
  *out = n;
  return true;
}

bool UsableVehicleClass(ModelClass c) { return c != kClassUnusable && c != kClassTrain; }

void Normalize(const ModelQueries& models, UpdaterRecord* r) {
  // Enabled. An unusable value counts as switched on so that a missing
  // model below is an essential repair too.
  bool switchedOn = true;
  const UpdaterKey& enabled = r->coreKey[kCoreEnabled];
  int32_t enabledValue = 0;
  // Exactly one occurrence is needed: two Enabled lines are a repair even if both say 1.
  if (enabled.count == 1 && ReadFirstWord(enabled.value, 1, &enabledValue)) {
    SetText(r->coreText[kCoreEnabled], enabled.value);
    switchedOn = enabledValue != 0;
  } else {
    r->essentialRepair = 1;
    SetText(r->coreText[kCoreEnabled], "0");
  }

  // Position and interior.
  for (int32_t k = kCoreX; k <= kCoreInterior; ++k) {
    const UpdaterKey& key = r->coreKey[k];
    float ignored;
    // The interior has to begin with an integer from 0 to 255, while X, Y, Z and Angle must parse
    // as a decimal number.
    bool valid = key.count == 1 &&
                 (k == kCoreInterior ? FirstWordInRange(key.value, 255) : ParseDecimalFloat(key.value, &ignored));
    if (valid) {
      SetText(r->coreText[k], key.value);
    } else {
      r->essentialRepair = 1;
      SetText(r->coreText[k], "0");
    }
  }

  // Model, written back as its id.
  const UpdaterKey& model = r->coreKey[kCoreModel];
  char* modelText = r->coreText[kCoreModel];
  modelText[0] = '\0';
  if (model.count != 1) {
    r->essentialRepair = 1;
  } else {
    // A remark after ; is cut off before the lookup: "411 ; red" is looked up as 411. Spaces
    // inside the rest stay.
    uint32_t n = 0;
    while (model.value[n] != '\0' && model.value[n] != ';') ++n;
    Span word = Trim(Span{model.value, n});
    if (word.length == 0) {
      // An empty model is accepted for a car that is switched off, so such a file is not marked as
      // repaired on its account.
      if (switchedOn) r->essentialRepair = 1;
    } else {
      char name[kUpdaterTextCapacity];
      CopySpanCut(name, word);
      int32_t id = 0;
      uint8_t byName = 0;
      if (models.resolveModel(name, &id, &byName) && UsableVehicleClass(models.modelClass(id))) {
        SetDecimal(modelText, id);
      } else {
        r->essentialRepair = 1;
      }
    }
  }

  // A car whose essential values needed repair is written switched off.
  if (r->essentialRepair) SetText(r->coreText[kCoreEnabled], "0");

  // Bomb.
  r->bomb = 0;
  if (r->bombKey.count == 1) ReadFirstWord(r->bombKey.value, 1, &r->bomb);

  // Neon.
  r->neonRed = r->neonGreen = r->neonBlue = r->neonOn = 0;
  NeonValue neon;
  if (r->neonKey.count == 1 && ParseNeonValue(r->neonKey.value, &neon)) {
    r->neonRed = neon.red;
    r->neonGreen = neon.green;
    r->neonBlue = neon.blue;
    r->neonOn = neon.on;
  }

  // Body colours.
  for (int32_t i = 0; i < 4; ++i) r->color[i] = -1;
  if (r->colorKey.count == 1) ParseColorQuad(r->colorKey.value, r->color);

  // Tuning parts, bounded by what the model offers.
  r->tuningValid = 0;
  r->tuningModel = 0;
  // Works from the id written above, so a rejected or empty model leaves tuningValid at 0 and the
  // part values at their cleared 0.
  Span idText = Trim(Span{modelText, TextLength(modelText)});
  int32_t id = 0;
  if (idText.length > 0 && ParseSignedDigits(idText.text, idText.length, &id)) {
    ModelClass modelClass = models.modelClass(id);
    if (UsableVehicleClass(modelClass)) {
      r->tuningValid = 1;
      r->tuningModel = id;
      for (int32_t k = 0; k < kUpdaterPartKeyCount; ++k) {
        int32_t bound;
        if (k <= kPartWheelType) {
          // Of the model classes just the tunable one is asked for variants; another class gets
          // bound 0, which forces the part to 0.
          bound = modelClass == kClassTunable ? models.countVariants(id, kPartKinds[k]) : 0;
        } else {
          // Nitro is index 11 and Stereo 13, so the subtraction gives 0 to 2: Nitro may be 0 to 4,
          // the other two 0 or 1.
          bound = kFixedPartBounds[k - kPartNitro];
        }
        r->tuningMax[k] = bound;
        int32_t value = 0;
        const UpdaterKey& key = r->tuningKey[k];
        // A value over the bound falls to 0 and is not clamped: Nitro=5 becomes 0, Nitro=4 stays
        // 4.
        if (bound > 0 && key.count == 1) ReadFirstWord(key.value, bound, &value);
        r->tuningValue[k] = value;
      }
    }
  }

  // Trailers, each on its own.
  for (int32_t n = 0; n < kUpdaterTrailerCount; ++n) {
    TrailerRecord& t = r->trailer[n];
    // Set before the checks below, so a trailer without a valid model still keeps its colours.
    for (int32_t i = 0; i < 4; ++i) t.color[i] = -1;
    if (t.colorKey.count == 1) ParseColorQuad(t.colorKey.value, t.color);
    t.modelText[0] = '\0';
    SetText(t.angleText, "0.000");
    // A section that occurs twice is left without a model, as is one whose Trailer key is missing
    // or repeated.
    if (t.headerCount != 1 || t.trailerKey.count != 1) continue;
    int32_t trailerId = 0;
    uint8_t byName = 0;
    if (!models.resolveModel(t.trailerKey.value, &trailerId, &byName) || models.modelClass(trailerId) != kClassTrailer) {
      continue;
    }
    SetDecimal(t.modelText, trailerId);
    char word[kTokenLimit];
    float angle = 0.0f;
    // The angle is the first word, kept as spelled when it lies in range: "90.5 ; left" stays
    // 90.5, while 181 gives 0.000. A bad angle is no essential repair.
    if (t.angleKey.count == 1 && ExtractToken(t.angleKey.value, word) && ParseDecimalFloat(word, &angle) &&
        angle >= -180.0f && angle <= 180.0f) {
      SetText(t.angleText, word);
    }
  }
}

}  // namespace

bool FirstWordInRange(const char* value, int32_t bound) {
  int32_t n = 0;
  return ReadFirstWord(value, bound, &n);
}

int32_t TrailerSectionIndex(const char* line) {
  if (!line) return -1;
  Span inner;
  if (!HeaderInner(Trim(Span{line, TextLength(line)}), &inner)) return -1;
  return TrailerIndexOfInner(inner);
}

UpdaterRead ReadUpdaterRecord(const char* text, uint32_t length, const ModelQueries& models, UpdaterRecord* record) {
  // The counts, essentialRepair and headerCount rely on this: nothing else sets them to 0.
  FillBytes(record, 0, sizeof *record);
  if (!text) length = 0;
  if (length >= 2) {
    // Tested before the NUL scan, since UTF-16 text usually holds zero bytes and would be reported
    // as NulByte. The casts matter where char is signed and 0xFF would read as -1.
    uint8_t b0 = static_cast<uint8_t>(text[0]), b1 = static_cast<uint8_t>(text[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return UpdaterRead::Utf16Text;
  }
  for (uint32_t i = 0; i < length; ++i) {
    if (text[i] == '\0') return UpdaterRead::NulByte;
  }
  if (!ReadLines(text, length, record)) return UpdaterRead::TooManySections;
  // Stops here because normalizing fills in defaults for whatever is missing; a text of notes
  // would come out as a switched-off car.
  if (!HasCarSection(*record)) return UpdaterRead::NoCarSection;
  Normalize(models, record);
  return UpdaterRead::Read;
}

bool RenderUpdaterRecord(const UpdaterRecord& record, const WriterLookups& lookups, int32_t localization,
                         uint32_t* length) {
  const auto& core = record.coreText;
  char enabled[kTokenLimit], interior[kTokenLimit], model[kTokenLimit];
  WordOrZero(core[kCoreEnabled], enabled);
  WordOrZero(core[kCoreInterior], interior);
  if (!ExtractToken(core[kCoreModel], model)) model[0] = '\0';
  char area[kAreaCommentCapacity];
  AreaCommentFor(core[kCoreInterior], core[kCoreX], core[kCoreY], core[kCoreZ], lookups, area);
  char modelComment[kModelCommentCapacity];
  ModelCommentFor(core[kCoreModel], false, lookups, modelComment);

  // Holds pointers into the record and the local buffers, so it is good just for the RenderCarIni
  // call below.
  CarIniContent content;
  FillBytes(&content, 0, sizeof content);
  content.enabledText = enabled;
  content.xText = core[kCoreX];
  content.yText = core[kCoreY];
  content.zText = core[kCoreZ];
  content.angleText = core[kCoreAngle];
  content.interiorText = interior;
  content.areaComment = area;
  content.modelText = model;
  content.modelComment = modelComment;
  content.tuningWritten = record.tuningValid != 0;
  for (int32_t i = 0; i < kColorChannels; ++i) content.color[i] = record.color[i];
  content.neonRed = record.neonRed;
  content.neonGreen = record.neonGreen;
  content.neonBlue = record.neonBlue;
  content.neonOn = record.neonOn;
  for (uint32_t i = 0; i < kTuningKeys; ++i) {
    content.tuningValue[i] = record.tuningValue[i];
    content.tuningMax[i] = record.tuningMax[i];
  }
  content.bomb = record.bomb;

  static_assert(kMaxTrailers == kUpdaterTrailerCount, "one trailer count");
  // One buffer for each trailer, because content keeps the pointers: a shared buffer would show
  // the last comment in all sections.
  char trailerComment[kMaxTrailers][kModelCommentCapacity];
  for (int32_t i = 0; i < kMaxTrailers; ++i) {
    const TrailerRecord& trailer = record.trailer[i];
    // The first trailer section is written even if the file has none. With headers 1 and 3,
    // trailerSections ends at 2 and the numbers are 1 and 3.
    if (i > 0 && trailer.headerCount <= 0) continue;  // a gap is skipped; numbers stay the entry's
    CarIniTrailerSection& section = content.trailer[content.trailerSections++];
    section.number = i + 1;
    section.modelText = trailer.modelText;
    ModelCommentFor(trailer.modelText, true, lookups, trailerComment[i]);
    section.modelComment = trailerComment[i];
    section.angleText = trailer.angleText;
    for (int32_t c = 0; c < kColorChannels; ++c) section.color[c] = trailer.color[c];
  }
  return RenderCarIni(content, localization, length);
}

}  // namespace zeb
