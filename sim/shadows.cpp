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
Texture gHeadlight1{0x4C494748}, gHeadlight2{0x4C494749}, gBloodPool{0x504F4F4C};

struct Shadows {
  int capacity = kShadowStoreCapacity;
  uint32_t gameShadows = 0;
  uint32_t step = 1;
  std::vector<Shadow> places;
  std::vector<Shadow> rendered;
  std::vector<PermanentShadow> permanent;
  uint32_t storeCalls = 0;
  uint32_t lastClock = 0;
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

}  // namespace

void ResetEffectsShadows() {
  gShadows = Shadows();
  gShadows.places.resize(gShadows.capacity);
  SetShadowTextures(true, true, true);
  SetCount(0);
}

void StoreShadow(const Shadow& shadow) {
  ++gShadows.storeCalls;
  const uint32_t count = Count();
  if (count >= static_cast<uint32_t>(gShadows.capacity)) return;  // full: the shadow is dropped
  gShadows.places[count] = shadow;
  SetCount(count + gShadows.step);
}

void AddPermanentShadow(const Shadow& shape, float drawDistance, uint32_t lifetime, float upDistance) {
  if (gShadows.permanent.size() >= static_cast<size_t>(kPermanentShadowCapacity)) return;
  gShadows.permanent.push_back(PermanentShadow{shape, drawDistance, lifetime, upDistance, Clock()});
}

void BeginShadowFrame() {
  SetCount(0);
  if (gShadows.gameShadows >= 0xFFFF) {
    SetCount(0xFFFF);
  } else {
    for (uint32_t i = 0; i < gShadows.gameShadows; ++i) {
      Shadow own = {};
      own.type = 1;
      own.texture = AddressOf(&gHeadlight1);
      own.intensity = 128;
      StoreShadow(own);
    }
    gShadows.storeCalls -= gShadows.gameShadows;
  }
  const uint32_t now = Clock();
  auto& permanent = gShadows.permanent;
  for (auto it = permanent.begin(); it != permanent.end();) {
    it = now - it->storedAt >= it->lifetime ? permanent.erase(it) : it + 1;
  }
}

void RenderEffectsFrame() {
  const uint32_t count = Count();
  const uint32_t shown = count < static_cast<uint32_t>(gShadows.capacity) ? count : gShadows.capacity;
  gShadows.rendered.assign(gShadows.places.begin(), gShadows.places.begin() + shown);
}

void SetShadowStoreCapacity(int capacity) {
  gShadows.capacity = capacity < 0 ? 0 : capacity;
  gShadows.places.resize(gShadows.capacity);
}
void SetGameShadowsPerFrame(uint32_t count) { gShadows.gameShadows = count; }
void SetShadowStoreStep(uint32_t step) { gShadows.step = step; }
const std::vector<Shadow>& RenderedShadows() { return gShadows.rendered; }
uint32_t ShadowStoreCalls() { return gShadows.storeCalls; }

void SetShadowTextures(bool headlight1, bool headlight2, bool bloodPool) {
  WriteTexture(addr::kHeadlightShadowTextureB, headlight1 ? &gHeadlight1 : nullptr);  // 0xC403FC
  WriteTexture(addr::kHeadlightShadowTextureA, headlight2 ? &gHeadlight2 : nullptr);  // 0xC403F8
  WriteTexture(addr::kBloodPoolTexture, bloodPool ? &gBloodPool : nullptr);
}
uint32_t HeadlightTexture1() { return AddressOf(&gHeadlight1); }
uint32_t HeadlightTexture2() { return AddressOf(&gHeadlight2); }
uint32_t BloodPoolTexture() { return AddressOf(&gBloodPool); }

const std::vector<PermanentShadow>& PermanentShadows() { return gShadows.permanent; }

}  // namespace sim
