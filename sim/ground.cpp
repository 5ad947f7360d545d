// The ground of the simulated world and the game's spatial queries on it:
// the vertical probe, the search for entities near a point and the contact
// test between two collision models.
#include <math.h>
#include <string.h>

#include <string>

#include "sim/scene_internal.h"

namespace sim {

namespace {

constexpr float kDefaultGroundHeight = 13.0f;
constexpr int32_t kContactPoints = 4;  // what the test reports for two bodies in contact

struct Ground {
  float height = kDefaultGroundHeight;
  std::vector<GroundPatch> patches;
};
Ground gGround;

// Searches from the newest patch back, so where patches overlap the one added last wins. Edges
// count as inside. The result points into the vector, so it must not be kept across AddGroundPatch
// or ResetGround.
const GroundPatch* PatchAt(float x, float y) {
  for (auto it = gGround.patches.rbegin(); it != gGround.patches.rend(); ++it) {
    if (x >= it->minX && x <= it->maxX && y >= it->minY && y <= it->maxY) return &*it;
  }
  return nullptr;
}

// The patch's height applies at its centre and the slopes tilt it from there. With x from 0 to 10,
// height 13 and slopeX 0.1, the ground at x = 10 on the centre line is 13 + 0.1 * 5 = 13.5.
float PatchHeight(const GroundPatch& patch, float x, float y) {
  const float centreX = (patch.minX + patch.maxX) / 2, centreY = (patch.minY + patch.maxY) / 2;
  return patch.height + patch.slopeX * (x - centreX) + patch.slopeY * (y - centreY);
}

// A body for the contact test: its box axes in the ground plane, its centre
// and its height range.
struct Body {
  float centreX, centreY;
  float axisX[2], axisY[2];  // right and forward, horizontal and of length 1
  float halfX, halfY;
  float bottom, top;
};

// Reads right at float 0, forward at 4 and position at 12 of the matrix. The height range takes
// minZ and maxZ unrotated, so a tilted body keeps its upright height. On false, body is left
// unfilled.
bool BodyOf(const float* matrix, const void* collision, Body* body) {
  int32_t model = ModelOfCollision(collision);
  if (!matrix || model < 0) return false;
  Geometry geometry = GeometryOf(model);
  const float* right = matrix;
  const float* forward = matrix + 4;
  const float* position = matrix + 12;
  float rightLength = hypotf(right[0], right[1]), forwardLength = hypotf(forward[0], forward[1]);
  // An axis pointing almost straight up or down has no usable direction in the ground plane, and
  // dividing by its length would blow up.
  if (rightLength < 1e-3f || forwardLength < 1e-3f) return false;
  *body = Body{position[0],
               position[1],
               {right[0] / rightLength, right[1] / rightLength},
               {forward[0] / forwardLength, forward[1] / forwardLength},
               geometry.halfX,
               geometry.halfY,
               position[2] + geometry.minZ,
               position[2] + geometry.maxZ};
  return true;
}

// Half the width of the box's shadow on a unit axis. With halfX 1, halfY 2 and an axis at 45
// degrees to both sides, it is 0.71 + 1.41 = 2.12.
float ProjectedHalfLength(const Body& body, const float* axis) {
  return body.halfX * fabsf(body.axisX[0] * axis[0] + body.axisX[1] * axis[1]) +
         body.halfY * fabsf(body.axisY[0] * axis[0] + body.axisY[1] * axis[1]);
}

// Separating axes of two boxes standing upright.
bool Overlap(const Body& a, const Body& b) {
  if (a.top < b.bottom || b.top < a.bottom) return false;
  // For upright boxes the height check above covers the vertical axis, and the two side directions
  // of each box are the only others that can separate them.
  const float* axes[4] = {a.axisX, a.axisY, b.axisX, b.axisY};
  const float offset[2] = {b.centreX - a.centreX, b.centreY - a.centreY};
  for (const float* axis : axes) {
    float distance = fabsf(offset[0] * axis[0] + offset[1] * axis[1]);
    // One axis with a gap is enough to prove them apart. Boxes that merely touch still count as
    // overlapping.
    if (distance > ProjectedHalfLength(a, axis) + ProjectedHalfLength(b, axis)) return false;
  }
  return true;
}

}  // namespace

void ResetGround() {
  gGround.height = kDefaultGroundHeight;
  gGround.patches.clear();
}

bool VerticalProbe(const float* origin, float endZ, void* outPoint, void** outEntity, uint32_t buildings) {
  if (!origin || !outPoint) {
    NoteAnomaly("vertical probe without an origin or a point to fill");
    return false;
  }
  float height = 0.0f;
  // Only the low byte of the flag counts, as for a bool argument whose upper bytes are undefined.
  if (!(buildings & 0xFF) || !GroundAt(origin[0], origin[1], &height)) return false;
  // The probe runs down from the origin to endZ, both ends included: from 20 to 0 it finds ground
  // at 13, from 12 it finds nothing. Up to here a miss leaves the outputs untouched.
  if (height > origin[2] || height < endZ) return false;
  const GroundPatch* patch = PatchAt(origin[0], origin[1]);
  float normal[3] = {0.0f, 0.0f, 1.0f};
  if (patch) {
    // The upward normal of a slope is (-slopeX, -slopeY, 1) scaled to length 1. With slopeX 0.75
    // and slopeY 0 the length is 1.25 and the normal (-0.6, 0, 0.8).
    float length = sqrtf(patch->slopeX * patch->slopeX + patch->slopeY * patch->slopeY + 1.0f);
    normal[0] = -patch->slopeX / length;
    normal[1] = -patch->slopeY / length;
    normal[2] = 1.0f / length;
    if (patch->normalDown) {
      for (float& component : normal) component = -component;
    }
  }
  uint8_t* point = static_cast<uint8_t*>(outPoint);
  memset(point, 0, layout::kPointSize);
  const float position[3] = {origin[0], origin[1], height};
  memcpy(point + layout::kPointPosition, position, sizeof position);
  memcpy(point + layout::kPointNormal, normal, sizeof normal);
  if (outEntity) *outEntity = nullptr;  // the ground is no entity of the scene
  return true;
}

int16_t FindEntitiesNear(const float* point, float radius, bool only2D, uint32_t maxCount, void** list,
                         bool vehicles, bool peds) {
  if (!point || !list) {
    NoteAnomaly("entity search without a point or a list");
    return 0;
  }
  int16_t count = 0;
  for (const SceneEntity& scene : SceneEntities()) {
    // Only the low 16 bits of maxCount are used. Checking before the write keeps the list within
    // that limit, and a limit of 0 writes nothing.
    if (static_cast<uint32_t>(count) >= (maxCount & 0xFFFF)) break;
    if (!scene.inWorld) continue;
    // Reads as: vehicles need the vehicles flag, peds the peds flag, and entities of other kinds
    // are skipped.
    if (!(scene.kind == EntityKind::Vehicle ? vehicles : scene.kind == EntityKind::Ped && peds)) continue;
    Vec3 at = PositionOf(scene.entity);
    float dx = at.x - point[0], dy = at.y - point[1], dz = only2D ? 0.0f : at.z - point[2];
    // The entity's own radius extends the search, so one of radius 2 is found up to 7 away when
    // radius is 5.
    float reach = radius + GeometryOf(ModelOf(scene.entity)).radius;
    if (dx * dx + dy * dy + dz * dz <= reach * reach) list[count++] = scene.entity;
  }
  return count;
}

int32_t ContactPoints(const float* matrixA, const void* collisionA, const float* matrixB, const void* collisionB,
                      void* sphereHits) {
  if (ModelOfCollision(collisionA) < 0 || ModelOfCollision(collisionB) < 0) {
    NoteAnomaly("contact test with a collision model the game does not know");
    return 0;
  }
  const uint8_t* dataA = reinterpret_cast<const uint8_t*>(Get<uint32_t>(collisionA, layout::kCollisionData));
  // This is only noted; the contact test still goes on and gives its normal result.
  if (dataA[layout::kDataLines] != 0) {
    NoteAnomaly("contact test with the line tests of the first body on (" +
                std::to_string(dataA[layout::kDataLines]) + " lines): it reports line hits into no buffer");
  }
  Body a, b;
  if (!BodyOf(matrixA, collisionA, &a) || !BodyOf(matrixB, collisionB, &b) || !Overlap(a, b)) return 0;
  // The buffer needs room for kContactPoints records. They are zeroed, so callers get a count but
  // no positions or normals.
  if (sphereHits) memset(sphereHits, 0, kContactPoints * layout::kPointSize);
  return kContactPoints;
}

// ---- For the scenarios ---------------------------------------------------------------------------------
void SetGroundHeight(float height) { gGround.height = height; }
void AddGroundPatch(const GroundPatch& patch) { gGround.patches.push_back(patch); }

bool GroundAt(float x, float y, float* height) {
  const GroundPatch* patch = PatchAt(x, y);
  // A patch that is not solid is a hole: neither an older patch below it nor the default height
  // shows through, and height stays unset.
  if (patch && !patch->solid) return false;
  *height = patch ? PatchHeight(*patch, x, y) : gGround.height;
  return true;
}

}  // namespace sim
