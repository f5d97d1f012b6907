#pragma once
// Small racers for the lane tests: a racer and a ball that only record what the lanes
// ask of them, wired into the racer link for the test's lifetime.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/lanes/racer_link.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/physics/physics.h"
#include "services/analytics/firebase_log.h"
#include "tests/support/race_context.h"

namespace lanes_test {

class StandInBall : public Entity {
 public:
  float size = 1.f;
  float scaleToApear = 0.2f;
  bool colliderOn = true;
  bool rolling = false;
  bool smashed = false;
  int defaultPosCalls = 0;  // back at its place on the racer
  engine::Ref<Player> owner;
  engine::Ref<engine::Collider> collider;  // on a child, layer Snowball
};

class StandInRacer : public Player {
 public:
  bool walk = false, forceRun = false, canMove = true, moveOnBridge = false, jump = false;
  bool controller = true, won = false, kicked = false, stopped = false;
  MoveType moveType = MoveType::Normal;
  int updateMoveTypeCalls = 0, initCalls = 0;
  std::vector<Emoji> emojis;
  std::function<void()> kickHook;
  engine::Ref<StandInBall> ball;
  engine::Ref<engine::Collider> body;
  // The ride postures in the order set, by their animator parameter ("Hook Off",
  // "ClimbRope true"), and the ride hooks on the model's events.
  std::vector<std::string> poses;
  std::map<RideEvent, std::function<void()>> rideHooks;
  // Raises a model event as its clip would: false when no ride hooked it.
  bool Raise(RideEvent event) {
    auto it = rideHooks.find(event);
    if (it == rideHooks.end() || !it->second) return false;
    auto hook = it->second;
    hook();
    return true;
  }
};

inline std::string PoseName(RideAnim pose, bool on) {
  const auto flag = [on](const char* name) { return std::string(name) + (on ? " true" : " false"); };
  switch (pose) {
    case RideAnim::ClimbRope: return flag("ClimbRope");
    case RideAnim::ClimbWall: return flag("ClimbWall");
    case RideAnim::Slide: return flag("Slide");
    case RideAnim::Hook: return on ? "Hook On" : "Hook Off";
    case RideAnim::Paragliding: return on ? "ParaglidingUp" : "ParaglidingDown";
    case RideAnim::Zipline: return on ? "ZiplineUp" : "ZiplineDown";
    case RideAnim::DriveCar: return on ? "LenXe" : "XuongXe";
    case RideAnim::DriveSnowMobile: return on ? "SnowmobileUp" : "SnowmobileDown";
    case RideAnim::Ride: return "Ride";
    case RideAnim::JumpInCannon: return "JumpInCannon";
    case RideAnim::JumpTrampoline: return flag("JumpTrampoline");
    case RideAnim::Fly: return flag("Fly");
    case RideAnim::FreeFall: return flag("FreeFall");
    case RideAnim::Lift: return flag("Lift");
  }
  return "?";
}

// Where the stand-in ball sits on its racer.
inline const glm::vec3 kBallPlace{0.f, 0.5f, 0.8f};

inline StandInRacer* R(Player& p) { return dynamic_cast<StandInRacer*>(&p); }
inline StandInBall* B(Entity& e) { return dynamic_cast<StandInBall*>(&e); }

inline RacerLink StandInLink() {
  RacerLink l;
  l.Walk = [](Player& p, bool v) { R(p)->walk = v; };
  l.ForceRun = [](Player& p, bool v) { R(p)->forceRun = v; };
  l.Win = [](Player& p) { R(p)->won = true; };
  l.Kick = [](Player& p) {
    R(p)->kicked = true;
    if (R(p)->kickHook) R(p)->kickHook();  // the kick event follows at once
  };
  l.PlayEmoji = [](Player& p, Emoji e) { R(p)->emojis.push_back(e); };
  l.SetKickBallHook = [](Player& p, std::function<void()> h) { R(p)->kickHook = std::move(h); };
  l.StopMove = [](Player& p) { R(p)->stopped = true; };
  l.SetCanMove = [](Player& p, bool v) { R(p)->canMove = v; };
  l.MoveOnBridge = [](Player& p) { return R(p)->moveOnBridge; };
  l.SetMoveOnBridge = [](Player& p, bool v) { R(p)->moveOnBridge = v; };
  l.SetMoveType = [](Player& p, MoveType t) { R(p)->moveType = t; };
  l.GetMoveType = [](Player& p) { return R(p)->moveType; };
  l.UpdateMoveType = [](Player& p) { ++R(p)->updateMoveTypeCalls; };
  l.SetActiveCharacterController = [](Player& p, bool v) { R(p)->controller = v; };
  l.Jump = [](Player& p, bool v) { R(p)->jump = v; };
  l.InitMovement = [](Player& p, int, bool) { ++R(p)->initCalls; };
  l.BallOf = [](Player& p) { return engine::Ref<Entity>(R(p)->ball); };
  l.Animate = [](Player& p, RideAnim pose, bool on) { R(p)->poses.push_back(PoseName(pose, on)); };
  l.SetRideHook = [](Player& p, RideEvent e, std::function<void()> hook) { R(p)->rideHooks[e] = std::move(hook); };
  // The race scene's speed lines, as the game's own link shows them.
  l.SetActiveSpeedTrail = [](bool v) {
    if (!GameManager::HasInstance()) return;
    if (auto trail = GameManager::Instance()->SpeedTrailGO) trail->SetActive(v);
  };
  l.BallOfCollider = [](engine::Collider& c) {
    auto* parent = c.transform().parent();
    return parent ? engine::Ref<Entity>(parent->gameObject().GetComponent<StandInBall>()) : engine::Ref<Entity>();
  };
  l.Owner = [](Entity& e) { return B(e)->owner; };
  l.CurrentScale = [](Entity& e) { return B(e)->size; };
  l.ScaleToApear = [](Entity& e) { return B(e)->scaleToApear; };
  l.SetEnableCollider = [](Entity& e, bool v) {
    // As the real ball's: an off collider leaves no contact behind (no exit either).
    B(e)->colliderOn = v;
    if (B(e)->collider) B(e)->collider->SetEnabled(v);
  };
  l.SetDefaultPos = [](Entity& e) {
    ++B(e)->defaultPosCalls;
    e.transform().SetLocalPosition(kBallPlace);
  };
  l.InscreaseScaleByDistance = [](Entity& e, float d) {
    // The real ball's law: the size gains 0.05 a unit rolled, its square loses 0.05 a unit melted.
    auto* b = B(e);
    b->size = Snowball::ScaleAfter(b->size, d, 0.05f, 3.5f);
  };
  l.ForceScaleTo = [](Entity& e, float s) { B(e)->size = s; };
  l.Roll = [](Entity& e, bool v) { B(e)->rolling = v; };
  l.HitFlat = [](Entity& e) {
    B(e)->smashed = true;
    B(e)->size = 0.f;
  };
  l.CopyBall = [](Entity& e, engine::Transform& parent) -> engine::Ref<Entity> {
    auto object = engine::GameObject::Create("KickedBall", &parent);
    object->transform().SetLocalPosition(e.transform().localPosition());
    auto copy = object->AddComponent<StandInBall>();
    copy->ID = e.ID;
    copy->size = B(e)->size;
    return copy;
  };
  return l;
}

// An engine from the race context with the racer link swapped for the stand-ins, a game
// manager, sound and analytics.
class LaneFixture : public ::testing::Test {
 protected:
  race_test::RaceContext race_;
  engine::Engine& engine_ = race_.Start();
  void SetUp() override {
    RacerLink::Set(StandInLink());
    auto fb = engine::GameObject::Create("Analytics");
    fb->AddComponent<FirebaseLog>();
    GameManager::Instance()->numberBot = 0;  // the tests make their own racers
    ZorvSoundManager::Instance();
  }

  // A racer with a body collider (layer Player or Enemy) and a ball with its collider
  // on a child (layer Snowball), at `at`.
  engine::Ref<StandInRacer> MakeRacer(int id, bool bot, glm::vec3 at = glm::vec3(0.f)) {
    auto o = engine::GameObject::Create(bot ? "Bot" : "Human");
    o->SetLayer(bot ? engine::Layers::Enemy : engine::Layers::Player);
    o->transform().SetPosition(at);
    auto r = o->AddComponent<StandInRacer>();
    r->ID = id;
    r->isBot = bot;
    auto cc = o->AddComponent<engine::CharacterController>();
    r->body = cc;
    auto bo = engine::GameObject::Create("Ball", &o->transform());
    bo->transform().SetLocalPosition(kBallPlace);
    auto b = bo->AddComponent<StandInBall>();
    b->ID = id;
    b->owner = r;
    auto bc = engine::GameObject::Create("BallCollider", &bo->transform());
    bc->SetLayer(engine::Layers::Snowball);
    auto sphere = bc->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    b->collider = sphere;
    r->ball = b;
    return r;
  }

  bool Logged(const std::string& text) { return engine_.log().Contains(engine::LogLevel::Info, text); }
};

}  // namespace lanes_test
