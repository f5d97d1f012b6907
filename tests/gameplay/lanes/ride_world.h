#pragma once
// A ride block from content/blocks with a snow field after it, the game's racers placed
// by the race context and the race playing: a racer put into his lane's trigger is taken
// over and ridden to the next block as in a race. A timeline notes the first time each
// stage of a ride is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gameplay/flow/game_manager.h"
#include "gameplay/lanes/bridge.h"
#include "gameplay/lanes/bridge_trigger.h"
#include "gameplay/map/map_transition.h"
#include "gameplay/movement/bot_movement.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/camera.h"
#include "services/analytics/firebase_log.h"
#include "tests/support/race_context.h"

namespace ride_test {

using engine::Ref;

// The first game time each named stage held.
class Timeline {
 public:
  void Watch(std::string name, std::function<bool()> holds) { watches_.push_back({std::move(name), std::move(holds)}); }
  void Sample(double now) {
    for (auto& w : watches_)
      if (!at_.count(w.name) && w.holds()) at_[w.name] = now;
  }
  bool Seen(const std::string& name) const { return at_.count(name) > 0; }
  double At(const std::string& name) const { return Seen(name) ? at_.at(name) : -1.0; }
  // The order the stages were first seen in (ties in watch order).
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (const auto& w : watches_)
      if (Seen(w.name)) out.push_back(w.name);
    std::stable_sort(out.begin(), out.end(), [this](const auto& a, const auto& b) { return At(a) < At(b); });
    return out;
  }

 private:
  struct W {
    std::string name;
    std::function<bool()> holds;
  };
  std::vector<W> watches_;
  std::map<std::string, double> at_;
};

class RideWorld : public ::testing::Test {
 protected:
  race_test::RaceContext race;
  Ref<MapTransition> ride, next;
  Ref<GameManager> gm;

  // The ride block at the origin, a snow field after it, racers 0 to `bots` placed at the
  // entries of their lanes (lane i is racer i's), the race playing.
  void Open(const std::string& file, int bots = 1) {
    race.Start({.seed = 5});
    race.AddSound();
    engine::GameObject::Create("Analytics")->AddComponent<FirebaseLog>();
    auto eye = engine::GameObject::Create("Main Camera");
    eye->SetTag(engine::Camera::kMainTag);
    eye->AddComponent<engine::Camera>();
    ride = race.PlaceBlock(file, {0.f, 0.f, 0.f});
    ASSERT_TRUE(ride) << file;
    next = race.PlaceBlock("block_000_snow_field.json", {0.f, 0.f, (ride->width + 24.f) / 2.f});
    ride->nextTransition = next;
    ASSERT_EQ(ride->listBridge.size(), 5u);
    for (size_t i = 0; i < ride->listBridge.size(); ++i)
      ride->listBridge[i]->SetUpBridge(static_cast<int>(i), MoveType::Normal, MoveType::Normal);
    gm = race.PlaceRacers({.bots = bots, .human = Lane(0).EntryPosition()});
    race.Step();  // the bots are made
    for (size_t i = 0; i < gm->listPlayer().size(); ++i) {
      gm->listPlayer()[i]->SetUp(static_cast<int>(i));
      gm->listPlayer()[i]->transform().SetPosition(Lane(static_cast<int>(i)).EntryPosition());
    }
    gm->SetIsPlaying(true);
    race.Step();
  }

  Bridge& Lane(int id) { return LaneAs<Bridge>(id); }
  template <class T>
  T& LaneAs(int id) {
    return *ride->listBridge.at(static_cast<size_t>(id)).template As<T>();
  }
  Player& Racer(int id) { return *gm->listPlayer().at(static_cast<size_t>(id)); }
  Player& Human() { return Racer(0); }
  engine::Engine& engine() { return race.engine(); }
  double Now() { return engine().time(); }

  // The racer goes for his lane as in a race: the human is put inside his lane's trigger
  // volume (the next physics step sees him enter); a bot starts its straight run from its
  // lane's entry towards the lane's end, as it does on reaching the entry.
  void IntoTrigger(int id) {
    auto t = Lane(id).trigger;
    ASSERT_TRUE(t);
    if (id == 0) {
      const glm::vec3 at = t->transform().position();
      Racer(id).transform().SetPosition({at.x, 0.f, at.z});
      return;
    }
    auto m = static_cast<BotPlayer&>(Racer(id)).botMovement();
    ASSERT_TRUE(m);
    if (auto agent = m->agent()) agent->SetEnabled(false);
    m->MoveByNavMesh = false;
    m->SetActiveCharacterController(true);
    m->IsMovingToBridge = true;
    m->targetPos1 = Lane(id).EntryPosition();
    m->targetPos2 = m->targetPos = Lane(id).TargetPosition();
    Racer(id).transform().SetPosition(m->targetPos1);
  }

  bool CanMove(int id) {
    auto m = Racer(id).entityMovement();
    return m && m->CanMove;
  }

  // Steps until `done` holds, sampling the timeline each frame; false after `seconds`.
  bool RunUntil(Timeline& line, const std::function<bool()>& done, double seconds) {
    const double until = Now() + seconds;
    while (Now() < until) {
      race.Step();
      line.Sample(Now());
      if (done()) return true;
    }
    return false;
  }

  // The block under a racer's feet, as his movement probes for it.
  const MapTransition* BlockUnder(int id) {
    engine::RaycastHit hit;
    const glm::vec3 feet = Racer(id).transform().position() + glm::vec3(0.f, 0.5f, 0.f);
    if (!engine::Physics::Raycast(feet, {0.f, -1.f, 0.f}, hit, 2.f, engine::LayerMask::GetMask({"SnowGround"}),
                                  engine::QueryTriggerInteraction::Ignore) ||
        !hit.collider)
      return nullptr;
    auto block = hit.collider->gameObject().GetComponentInParent<MapTransition>();
    return block ? block.Get() : nullptr;
  }
};

}  // namespace ride_test
