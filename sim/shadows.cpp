// The game's shadows: the store of shadows rendered in this frame (a fixed
// number of places, the count at 0xC403DC) and the lasting ground shadows,
// with the textures the module passes to them.
#include <string.h>

#include "sim/addresses.h"
#include "sim/effects_internal.h"
#include "sim/scene_internal.h"

namespace sim {

namespace {

struct Texture {
  uint32_t tag;
};
// The game's "headlight" and "headlight1" shadow textures and its blood pool.
Texture gHeadLights{0x4C494748}, gHeadLights2{0x4C494749}, gBloodPool{0x504F4F4C};

struct Shadows {
  int capacity = kShadowStoreCapacity;
  uint32_t gameShadows = 0;
  uint32_t storedBeforeFrame = 0;
  uint32_t step = 1;
  std::vector<Shadow> places;
  std::vector<Shadow> rendered;
  std::vector<PermanentShadow> permanent;
  uint32_t storeCalls = 0;
  uint32_t gameShadowsLost = 0;
  uint32_t gameShadowsLostLastFrame = 0;
};
Shadows gShadows;

uint32_t Count() {
  uint16_t count;
  memcpy(&count, GameAt<uint8_t>(addr::kShadowCount), 2);
  return count;
}
void SetCount(uint32_t count) {
  uint16_t value = static_cast<uint16_t>(count > 0xFFFF ? 0xFFFF : count);
  memcpy(GameAt<uint8_t>(addr::kShadowCount), &value, 2);
}

void WriteTexture(uint32_t address, const Texture* texture) {
  uint32_t pointer = AddressOf(texture);
  memcpy(GameAt<uint8_t>(address), &pointer, 4);
}

// The store routine: false when the store was full and the shadow dropped.
bool Store(const Shadow& shadow) {
  const uint32_t count = Count();
  if (count >= static_cast<uint32_t>(gShadows.capacity)) return false;
  gShadows.places[count] = shadow;
  SetCount(count + gShadows.step);
  return true;
}

// The game casts a lasting shadow onto the ground triangles under it that
// reach above pos.z - zDistance. The ground is looked at under the middle and
// the four corners of the shadow.
bool CastOntoGround(const Shadow& shape, float zDistance) {
  const Vec3& p = shape.position;
  const float floor = p.z - zDistance;
  const float offsets[5][2] = {{0.0f, 0.0f},
                               {shape.frontX + shape.sideX, shape.frontY + shape.sideY},
                               {shape.frontX - shape.sideX, shape.frontY - shape.sideY},
                               {-shape.frontX + shape.sideX, -shape.frontY + shape.sideY},
                               {-shape.frontX - shape.sideX, -shape.frontY - shape.sideY}};
  for (const auto& offset : offsets) {
    float height = 0.0f;
    if (GroundAt(p.x + offset[0], p.y + offset[1], &height) && height > floor) return true;
  }
  return false;
}

}  // namespace

void ResetEffectsShadows() {
  gShadows = Shadows();
  gShadows.places.resize(gShadows.capacity);
  SetShadowTextures(true, true, true);
  SetCount(0);
}

void StoreShadow(const Shadow& shadow) {
  ++gShadows.storeCalls;
  Store(shadow);  // full: the shadow is dropped
}

void AddPermanentShadow(const Shadow& shape, float zDistance, uint32_t time, float scale) {
  if (gShadows.permanent.size() >= static_cast<size_t>(kPermanentShadowCapacity)) return;
  gShadows.permanent.push_back(
      PermanentShadow{shape, zDistance, time, scale, Clock(), CastOntoGround(shape, zDistance)});
}

void OpenShadowStore() {
  // The store is empty after the last render, but for what was stored before
  // the frame routine (another plug-in, say).
  const uint32_t before = gShadows.storedBeforeFrame;
  SetCount(before >= 0xFFFF ? 0xFFFF : 0);
  for (uint32_t i = 0; before < 0xFFFF && i < before; ++i) {
    Shadow other = {};
    other.type = 1;
    other.texture = AddressOf(&gHeadLights);
    other.intensity = 64;
    Store(other);
  }
}

void BeginShadowFrame() {
  const uint32_t now = Clock();
  auto& permanent = gShadows.permanent;
  for (auto it = permanent.begin(); it != permanent.end();) {
    it = now - it->storedAt >= it->lifetime ? permanent.erase(it) : it + 1;
  }
}

// The render after the frame routine: the game stores its own shadows
// (vehicles, peds, head-light pools at night) behind whatever is there,
// renders the store and empties it.
void RenderEffectsFrame() {
  gShadows.gameShadowsLostLastFrame = 0;
  for (uint32_t i = 0; i < gShadows.gameShadows; ++i) {
    Shadow own = {};
    own.type = 1;
    own.texture = AddressOf(&gHeadLights);
    own.intensity = 128;
    if (!Store(own)) ++gShadows.gameShadowsLostLastFrame;
  }
  gShadows.gameShadowsLost += gShadows.gameShadowsLostLastFrame;
  const uint32_t count = Count();
  const uint32_t shown = count < static_cast<uint32_t>(gShadows.capacity) ? count : gShadows.capacity;
  gShadows.rendered.assign(gShadows.places.begin(), gShadows.places.begin() + shown);
  SetCount(0);
}

void SetShadowStoreCapacity(int capacity) {
  gShadows.capacity = capacity < 0 ? 0 : capacity;
  gShadows.places.resize(gShadows.capacity);
}
void SetGameShadowsPerFrame(uint32_t count) { gShadows.gameShadows = count; }
void SetShadowsStoredBeforeFrame(uint32_t count) { gShadows.storedBeforeFrame = count; }
void SetShadowStoreStep(uint32_t step) { gShadows.step = step; }
const std::vector<Shadow>& RenderedShadows() { return gShadows.rendered; }
uint32_t ShadowStoreCalls() { return gShadows.storeCalls; }
uint32_t GameShadowsLostLastFrame() { return gShadows.gameShadowsLostLastFrame; }
uint32_t GameShadowsLost() { return gShadows.gameShadowsLost; }

void SetShadowTextures(bool headLights, bool headLights2, bool bloodPool) {
  WriteTexture(addr::kHeadLightsTexture, headLights ? &gHeadLights : nullptr);
  WriteTexture(addr::kHeadLightsTexture2, headLights2 ? &gHeadLights2 : nullptr);
  WriteTexture(addr::kBloodPoolTexture, bloodPool ? &gBloodPool : nullptr);
}
uint32_t HeadLightsTexture() { return AddressOf(&gHeadLights); }
uint32_t HeadLightsTexture2() { return AddressOf(&gHeadLights2); }
uint32_t BloodPoolTexture() { return AddressOf(&gBloodPool); }

const std::vector<PermanentShadow>& PermanentShadows() { return gShadows.permanent; }

}  // namespace sim
