/*
 * Steers the human racer by setting one joystick each frame. Drive reads the scene, the racer, his
 * ball and the lane ahead, settles on a phase and picks a direction. While he rolls or walks on
 * the blocks, KeepClear bends that direction away from ferocious animals and dolls, Unstick may
 * swap it for a sidestep, and Steer writes the stick. Rolling grows the ball to the size wanted
 * for the lane; then committed_ and pushing_ latch, so that he goes to the entry and straight on.
 * Both are dropped when the lane block changes or the ball runs down on the lane.
 */
#include "app/game/autopilot.h"

#include <cmath>

#include "gameplay/coins/coin.h"
#include "gameplay/creatures/animal_manager.h"
#include "gameplay/creatures/doll.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/map/lane.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/input/joystick.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/math/math_ext.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/ads/ads_sdk.h"

using engine::Ref;

namespace game {
namespace {

constexpr const char* kStick = "movement";
constexpr float kLadderSize = 2.f;
constexpr float kFinishSize = 2.f;
constexpr float kOtherLaneSize = 1.f;
constexpr float kRollHalfWidth = 8.f;
constexpr float kRollMargin = 3.f;

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.f, v.z}; }

// The ray starts half a unit up and is 2 long, so ground down to 1.5 below the position is found.
// Null means that nothing was hit or that the hit object belongs to no block; Drive then goes on
// with the last block it knew.
Ref<MapTransition> BlockUnder(const glm::vec3& position) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(position + glm::vec3(0.f, 0.5f, 0.f), {0.f, -1.f, 0.f}, hit, 2.f,
                                engine::LayerMask::GetMask({"SnowGround"}), engine::QueryTriggerInteraction::Ignore) ||
      !hit.collider)
    return nullptr;
  return hit.collider->gameObject().GetComponentInParent<MapTransition>();
}

// Null without a game manager, which the callers take as no animals and no dolls about.
Ref<AnimalManager> Animals() {
  return GameManager::HasInstance() ? GameManager::Instance()->animalManager : Ref<AnimalManager>();
}

bool OnTrack(const engine::Component& c) { return c.gameObject().activeInHierarchy(); }

// Heading about y in degrees, 0 along +z, 90 along +x (as the doll's head turns).
float Yaw(const glm::vec3& v) { return std::atan2(v.x, v.z) * engine::math::kRad2Deg; }

// A ferocious animal stands within `reach` of the point.
bool Guarded(const glm::vec3& point, float reach) {
  auto animals = Animals();
  if (!animals) return false;
  for (const auto& a : animals->listSpawnedAnimal)
    if (a && a->IsFerocious && OnTrack(*a) && glm::length(Flat(a->transform().position() - point)) < reach)
      return true;
  return false;
}

// Null when the block has no lane with this racer's ID; WantedSize accepts that.
const Lane* LaneOf(const MapTransition& block, int id) {
  for (const auto& lane : block.listBridge)
    if (lane && lane->ID == id) return lane.Get();
  return nullptr;
}

}  // namespace

const char* Autopilot::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Waiting: return "waiting";
    case Phase::Roll: return "rolling the ball";
    case Phase::ToEntry: return "heading for the lane";
    case Phase::Push: return "pushing through the lane";
    case Phase::Carried: return "letting go";
    case Phase::Back: return "going back for snow";
    case Phase::Finish: return "heading for the finish";
    case Phase::Coins: return "collecting coins";
  }
  return "?";
}

// A missing lane and the kinds not named here ask for 1. Drive caps the result at the ball's
// maxScale, so a ball limited to 1.5 rolls to 1.5 for a ladder instead of waiting for a 2 it can't
// reach.
float Autopilot::WantedSize(const Lane* lane, float fullSize) {
  if (!lane) return kOtherLaneSize;
  if (lane->kind == "meltingBridge") return lane->bridgeType == BridgeType::LADDER ? kLadderSize : fullSize;
  if (lane->kind == "finish") return kFinishSize;
  return kOtherLaneSize;
}

// Only the heading reaches the stick, so callers may pass a vector of any length: (3, 0, 4) sets
// 0.6 and 0.8. One too short to divide by lets go instead.
void Autopilot::Steer(glm::vec3 direction) {
  direction = Flat(direction);
  const float length = glm::length(direction);
  if (length < 1e-4f) {
    Release();
    return;
  }
  direction /= length;
  engine::Joystick::Get(kStick).Set(direction.x, direction.z);
  touched_ = true;
}

// Acts only if Steer has set the stick since the last release, so Drive can call it each frame and
// a stick he isn't holding is left alone.
void Autopilot::Release() {
  if (!touched_) return;
  engine::Joystick::Get(kStick).Release();
  touched_ = false;
}

// Repeating the current phase returns at once. Drive relies on this to call it each frame without
// restarting the stuck check or filling the log, so `why` shows up only when the phase changes.
void Autopilot::SetPhase(Phase phase, const std::string& why) {
  if (phase == phase_) return;
  phase_ = phase;
  // Progress is judged from here on.
  checkAt_ = engine::Engine::Current().time();
  if (GameManager::HasInstance())
    if (auto human = GameManager::Instance()->player) checkFrom_ = human->transform().position();
  if (phase != Phase::Waiting) engine::Debug::Log(std::string("Autopilot: ") + PhaseName(phase) + why);
}

glm::vec3 Autopilot::RollPoint(const MapTransition& block, const glm::vec3& position, float limitZ) {
  // A loop over the block's open ground, ahead of the lane's entry when there is one.
  const glm::vec3 centre = block.transform().position();
  const float back = centre.z - block.width / 2.f + kRollMargin;
  // With the centre at z 50 and a width of 40, back is 33 and front 67; a limitZ of 60 pulls front
  // in to 60. A limit behind back leaves front 1 ahead of it, so the corners keep their order.
  const float front = std::max(back + 1.f, std::min(centre.z + block.width / 2.f - kRollMargin, limitZ));
  const glm::vec3 corners[4] = {{centre.x - kRollHalfWidth, position.y, back},
                                {centre.x + kRollHalfWidth, position.y, back},
                                {centre.x + kRollHalfWidth, position.y, front},
                                {centre.x - kRollHalfWidth, position.y, front}};
  if (glm::length(Flat(corners[waypoint_] - position)) < kArrive * 2.f) waypoint_ = (waypoint_ + 1) % 4;
  // A corner where a ferocious animal stands is left out of the loop.
  for (int tries = 0; tries < 4 && Guarded(corners[waypoint_], kAnimalClear + 1.f); ++tries) waypoint_ = (waypoint_ + 1) % 4;
  // When all four corners are guarded, four steps have led back to the one it began with, and
  // KeepClear still bends the way to it.
  return corners[waypoint_];
}

// Compares his position with the one noted at the last check, a second or more ago: under 0.3 of
// movement on the ground, while asked to go somewhere, is stuck. SetPhase also moves the
// reference, so a new phase gets its full second first.
glm::vec3 Autopilot::Unstick(const glm::vec3& position, glm::vec3 direction, bool rolling, bool grounded) {
  const double now = engine::Engine::Current().time();
  // A sidestep under way overrides what the caller asks for until its time is up.
  if (now < sidestepUntil_) return sidestep_;
  if (now - checkAt_ >= kStuckCheck) {
    // Falling is not being stuck.
    const bool stuck = grounded && glm::length(Flat(position - checkFrom_)) < kStuckDistance &&
                       glm::length(direction) > 1e-3f;
    checkFrom_ = position;
    checkAt_ = now;
    if (stuck) {
      // Step aside, alternating sides, and try another point when rolling.
      const glm::vec3 d = glm::normalize(Flat(direction));
      // This is the heading turned a quarter: (0, 0, 1) becomes (-1, 0, 0), and with the sign at
      // -1 it becomes (1, 0, 0).
      sidestep_ = glm::vec3(-d.z, 0.f, d.x) * static_cast<float>(sidestepSign_);
      sidestepSign_ = -sidestepSign_;
      sidestepUntil_ = now + kSidestep;
      if (rolling) waypoint_ = (waypoint_ + 1) % 4;
      engine::Debug::Log("Autopilot: stuck, stepping aside");
      return sidestep_;
    }
  }
  return direction;
}

// Adds pushes to a way of length 1 and returns the sum as it is, since Steer uses only its
// heading. A push longer than 1 can therefore turn him right round.
glm::vec3 Autopilot::KeepClear(const glm::vec3& position, glm::vec3 direction, float ballSize) const {
  auto animals = Animals();
  if (!animals) return direction;
  direction = Flat(direction);
  const float length = glm::length(direction);
  const glm::vec3 way = length > 1e-4f ? direction / length : glm::vec3(0.f);
  glm::vec3 push(0.f);
  // His ball runs ahead of him and bites count on it too.
  const float reach = kAnimalClear + ballSize * 0.5f;
  const glm::vec3 ahead = position + way * (0.5f + ballSize * 0.5f);  // about where his ball rolls
  for (const auto& a : animals->listSpawnedAnimal) {
    if (!a || !a->IsFerocious || !OnTrack(*a)) continue;
    const glm::vec3 at = a->transform().position();
    for (const glm::vec3& from : {position, ahead}) {
      const glm::vec3 off = Flat(from - at);
      const float d = glm::length(off);
      if (d >= reach) continue;
      // The push grows from 0 at the edge of reach to 3 at the animal. With a ball of 2, reach is
      // 3.5, and at 1.75 away the push is 1.5, already stronger than the way on. Right on top of
      // the animal there is no direction to take, so +x serves.
      push += (d > 1e-3f ? off / d : glm::vec3(1.f, 0.f, 0.f)) * (3.f * (reach - d) / reach);
    }
  }
  for (const auto& npc : animals->listSpawnedNPC) {
    auto doll = npc.As<Doll>();
    if (!doll || !doll->visionCone || !OnTrack(*doll)) continue;
    const VisionCone& cone = *doll->visionCone;
    const glm::vec3 off = Flat(position - cone.transform().position());
    const float d = glm::length(off);
    if (d > cone.VisionRange + kConeMargin + ballSize * 0.5f) continue;
    // Where he stands against the sweep: ahead of it (positive) or behind it.
    float ahead = engine::math::DeltaAngle(Yaw(Flat(cone.transform().forward())), Yaw(off));
    // A doll with a negative speed sweeps the other way; flipping the sign keeps positive meaning
    // that the cone is still coming towards him.
    if (doll->rotationSpeed < 0.f) ahead = -ahead;
    const float half = cone.VisionAngle * engine::math::kRad2Deg / 2.f;
    // With a half angle of 30 he reacts from 40 degrees behind the cone's axis to 100 ahead of it.
    // The longer side ahead lets him leave before the sweep arrives.
    if (ahead < -(half + 10.f) || ahead > half + kConeLead) continue;
    // Unlike the animals' push, this one has its full strength at any distance within range.
    push += (d > 1e-3f ? off / d : glm::vec3(1.f, 0.f, 0.f)) * 3.f;  // out of its reach
  }
  return way + push;
}

// Takes the first doll in the list that is within range, not the nearest. The target is written
// only when this returns true, so Drive's roll corner survives a false.
bool Autopilot::TrailSweep(const glm::vec3& position, float ballSize, glm::vec3& target) const {
  auto animals = Animals();
  if (!animals) return false;
  for (const auto& npc : animals->listSpawnedNPC) {
    auto doll = npc.As<Doll>();
    if (!doll || !doll->visionCone || !OnTrack(*doll)) continue;
    const VisionCone& cone = *doll->visionCone;
    const glm::vec3 at = cone.transform().position();
    if (glm::length(Flat(position - at)) > cone.VisionRange + kConeMargin + ballSize) continue;
    // Behind the cone, where it has just looked, keeping pace with it.
    const float half = cone.VisionAngle * engine::math::kRad2Deg / 2.f;
    const float behind = doll->rotationSpeed < 0.f ? -1.f : 1.f;
    // With the cone facing 90, a half angle of 30 and a positive speed, the point lies at 90 - 80
    // = 10 degrees; with a negative speed it lies at 170.
    const float yaw = (Yaw(Flat(cone.transform().forward())) - behind * (half + kTrailAngle)) * engine::math::kDeg2Rad;
    // Sine goes with x and cosine with z because Yaw counts from +z.
    target = {at.x + kTrailRadius * std::sin(yaw), position.y, at.z + kTrailRadius * std::cos(yaw)};
    return true;
  }
  return false;
}

// Like TrailSweep, leaves the target alone when it finds nothing.
bool Autopilot::Treat(const glm::vec3& position, float ballSize, glm::vec3& target) const {
  if (!GameManager::HasInstance()) return false;
  auto gm = GameManager::Instance();
  float best = 0.f;
  bool found = false;
  // Animals and coins share one best distance, each within its own reach: a coin at 3 beats an
  // animal at 5, while a coin at 5 is out of reach.
  auto consider = [&](const glm::vec3& at, float reach) {
    const float d = glm::length(Flat(at - position));
    if (d >= reach || (found && d >= best)) return;
    best = d;
    target = at;
    found = true;
  };
  if (ballSize >= kBurstSize)
    if (auto animals = gm->animalManager)
      for (const auto& a : animals->listSpawnedAnimal)
        if (a && !a->IsFerocious && OnTrack(*a)) consider(a->transform().position(), kBurstReach);
  // The coins of a burst lie under the race's coin pool until they are picked up.
  if (gm->coinPool) {
    engine::Transform& pool = gm->coinPool->transform();
    for (int i = 0; i < pool.childCount(); ++i) {
      auto coin = pool.GetChild(i).gameObject().GetComponent<Coin>();
      if (!coin || !OnTrack(*coin)) continue;
      auto box = coin->meshCollider();
      // A coin whose collider is off is still flying, as in CollectCoins.
      if (box && box->enabled()) consider(coin->transform().position(), kCoinReach);
    }
  }
  return found;
}

// The nearest coin is chosen anew each frame, so the target may change as he moves or as coins
// land and go. With none to collect he lets go and the phase stays as it was.
void Autopilot::CollectCoins(const glm::vec3& position, bool grounded) {
  Ref<Coin> nearest;
  float best = 0.f;
  for (const auto& coin : engine::FindObjectsOfType<Coin>()) {
    auto box = coin->meshCollider();
    if (!box || !box->enabled()) continue;  // still flying
    const float d = glm::length(Flat(coin->transform().position() - position));
    if (!nearest || d < best) {
      nearest = coin;
      best = d;
    }
  }
  if (!nearest) {
    Release();
    return;
  }
  SetPhase(Phase::Coins, "");
  Steer(Unstick(position, nearest->transform().position() - position, false, grounded));
}

void Autopilot::Drive() {
  if (mode_ == HumanMode::Idle) return;
  auto& engine = engine::Engine::Current();
  // The load count changes even when the same scene is loaded again. The blocks and latches belong
  // to the old race and must go with it.
  if (engine.scenes().loadCount() != scene_) {
    scene_ = engine.scenes().loadCount();
    block_ = nullptr;
    laneBlock_ = nullptr;
    committed_ = false;
    pushing_ = false;
    phase_ = Phase::Waiting;
  }
  if (engine.scenes().activeSceneName() != "Game" || !GameManager::HasInstance()) {
    Release();
    return;
  }
  auto gm = GameManager::Instance();
  auto human = gm->player;
  auto* ads = sdk::AdsSdk::Find();
  // The phase is kept, so after the ad he goes on with what he was doing.
  if (ads && ads->showingFullScreen()) {
    Release();  // nobody steers under a full-screen ad
    return;
  }
  if (!gm->IsPlaying() || !human) {
    Release();
    SetPhase(Phase::Waiting, "");
    return;
  }
  auto movement = human->entityMovement();
  auto ball = human->snowball;
  if (!movement || !ball) {
    Release();
    return;
  }
  // Entering Carried also ends a Back phase, because Back is remembered only in phase_. After the
  // ride he is judged afresh from where he stands.
  if (!movement->CanMove) {
    Release();
    SetPhase(Phase::Carried, "");
    return;
  }

  const glm::vec3 position = human->transform().position();
  const bool grounded = movement->groundedPlayer;
  if (gm->isBonusMap) {
    CollectCoins(position, grounded);
    return;
  }
  // Over a gap or high in the air no block is found, and the last one still serves.
  if (auto under = BlockUnder(position)) block_ = under;
  if (!block_) {
    Steer({0.f, 0.f, 1.f});  // off the blocks: keep going along the track
    return;
  }
  MapTransition& here = *block_;
  const float size = ball->CurrentScale();

  // The lane to take: this block's while he is still before its end, else the next block's.
  Ref<MapTransition> laneBlock;
  glm::vec3 entry{0.f}, end{0.f};
  // With the lane's end at z 60, this block's lane counts until z 59.2. From there the next block
  // is asked, and its entry and end take the place of these.
  if (here.GetTriggerPos(human->ID, entry, end) && position.z < end.z - kArrive)
    laneBlock = block_;
  else if (here.nextTransition && here.nextTransition->GetTriggerPos(human->ID, entry, end))
    laneBlock = here.nextTransition;
  // Another lane may want another size, so the decision to go is taken again.
  if (!(laneBlock == laneBlock_)) {
    laneBlock_ = laneBlock;
    committed_ = false;
    pushing_ = false;
  }

  if (!laneBlock) {
    // Nothing to take ahead: walk on to the next block, or along the finish block.
    if (here.IsFinishMap) {
      SetPhase(Phase::Finish, "");
      Steer(Unstick(position, KeepClear(position, {0.f, 0.f, 1.f}, size), false, grounded));
    } else if (here.nextTransition) {
      SetPhase(Phase::ToEntry, " (on to the next block)");
      Steer(Unstick(position, KeepClear(position, here.nextTransition->transform().position() - position, size), false,
                    grounded));
    } else {
      Release();
    }
    return;
  }

  const Lane* lane = LaneOf(*laneBlock, human->ID);
  const float wanted = std::min(WantedSize(lane, ball->maxScale), ball->maxScale);
  // A floor that takes any racer lines him up with its own lane, and on a floor only
  // forward and back steer: on another lane's floor he backs off it and goes round
  // through his own entry.
  const bool inLine = std::abs(position.x - entry.x) <= kOtherLane;
  if (movement->MoveOnBridge() && !inLine) {
    pushing_ = false;
    SetPhase(Phase::ToEntry, " (off another lane's floor)");
    Steer({0.f, 0.f, -1.f});
    return;
  }
  // Being past the entry's z counts only in line with it; otherwise open ground beside the lane
  // would pass for the lane.
  const bool onLane = movement->MoveOnBridge() || (position.z > entry.z + kArrive && inLine);
  // Needs committed_, so that a small ball at the start of rolling isn't taken for one used up on
  // the lane.
  if (committed_ && size <= ball->ScaleToApear && onLane) {
    committed_ = false;
    pushing_ = false;
    SetPhase(Phase::Back, "");
  }
  // Holds him on the way to the entry until he is within 0.8 of it, so he doesn't start rolling
  // from the middle of the lane. On arrival he falls through to the size test below.
  if (phase_ == Phase::Back) {
    if (glm::length(Flat(entry - position)) > kArrive) {
      Steer(Unstick(position, KeepClear(position, entry - position, size), false, grounded));
      return;
    }
    SetPhase(Phase::Roll, " (ball used up)");
  }
  // Once committed, the size is no longer held against `wanted`, so a ball that shrinks on the
  // lane doesn't turn him back early.
  if (!committed_ && size < wanted) {
    // When the lane starts on the next block, this one is open to its front edge, and 1e9 leaves
    // RollPoint's limit without effect.
    const float limitZ = laneBlock == block_ ? entry.z - kArrive : 1e9f;
    SetPhase(Phase::Roll, " to " + std::to_string(wanted).substr(0, 3));
    glm::vec3 goal = RollPoint(here, position, limitZ);
    // Following a doll's sweep comes before treats. If neither finds a point, `goal` keeps the
    // roll corner.
    if (!TrailSweep(position, size, goal)) Treat(position, size, goal);
    Steer(Unstick(position, KeepClear(position, goal - position, size), true, grounded));
    return;
  }
  committed_ = true;
  // Without pushing_, drifting out of line beyond the entry would send him back to it.
  if (!pushing_ && glm::length(Flat(entry - position)) > kArrive && !onLane) {
    SetPhase(laneBlock->IsFinishMap ? Phase::Finish : Phase::ToEntry, "");
    Steer(Unstick(position, KeepClear(position, entry - position, size), false, grounded));
    return;
  }
  pushing_ = true;
  SetPhase(laneBlock->IsFinishMap ? Phase::Finish : Phase::Push, "");
  // Goes straight for the lane's end, with neither KeepClear nor Unstick to bend the way.
  Steer(end - position);
}

}  // namespace game
