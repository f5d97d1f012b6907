#pragma once
// The race scene as the game builds it (racers, screens with the coin flight, the coin
// pool), with helpers that bring coins to the racers' bodies and balls and count what a
// collection leaves behind: the sound, the credit and the bonus-level notices.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "foundation/constants/observer_key.h"
#include "foundation/events/observer.h"
#include "foundation/pool/item_pool_manager.h"
#include "foundation/prefs/prefs.h"
#include "gameplay/coins/coin.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/movement/entity_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/physics/physics.h"
#include "tests/screens/race_scene_fixture.h"

namespace coins_test {

class CoinScene : public screens_test::RaceScene {
 protected:
  void EngineStarted() override {
    notices_ = 0;
    int* count = &notices_;
    Observer::Instance().AddObserver(ObserverKey::CoinBonusMap, Observer::CallBackObserver([count](std::any) { ++*count; }));
  }

  // "CoinBonusMap" notices since the test began.
  int notices() const { return notices_; }

  Player& Human() { return *gm().player; }
  Player& Racer(int id) { return *gm().listPlayer().at(static_cast<size_t>(id)); }
  EntityMovement& Move(Player& p) { return *p.entityMovement(); }
  ItemPoolManager& Pool() { return *gm().coinPool; }

  // The coins the track's blocks placed (they have no pool), in hierarchy order.
  std::vector<engine::Ref<Coin>> PlacedCoins() {
    std::vector<engine::Ref<Coin>> out;
    for (auto& c : engine::FindObjectsOfType<Coin>())
      if (!c->Orgin()) out.push_back(c);
    return out;
  }
  // The ring coins in play: active children of the pool, in the order they were handed out.
  std::vector<engine::Ref<Coin>> RingCoins() {
    std::vector<engine::Ref<Coin>> out;
    engine::Transform& pool = Pool().transform();
    for (int i = 0; i < pool.childCount(); ++i) {
      engine::GameObject& o = pool.GetChild(i).gameObject();
      if (o.activeSelf())
        if (auto c = o.GetComponent<Coin>()) out.push_back(c);
    }
    return out;
  }
  // A ring around `point`, landed.
  std::vector<engine::Ref<Coin>> LandedRing(glm::vec3 point, int count) {
    gm().SpawnCoinFrom(point, count);
    engine().RunFor(0.6);
    return RingCoins();
  }

  // Where a coin touches the racer's body and nothing else.
  static glm::vec3 BodyPoint(Player& p) { return p.transform().position() + glm::vec3(0.f, 0.8f, 0.f); }
  // Grows the racer's ball and switches his body collider off, so that only the ball
  // can touch; gives the centre of the ball's collider.
  glm::vec3 BallPoint(Player& p) {
    Move(p).SetActiveCharacterController(false);
    p.snowball->ForceScaleTo(1.5f, -1.f);
    engine().RunFor(0.2);
    return p.snowball->sphereCollider->transform().position();
  }
  // Puts the coin there and lets the physics see it.
  void Touch(Coin& coin, glm::vec3 at) {
    coin.transform().SetPosition(at);
    engine().RunFrames(3);
  }

  size_t CollectSounds() const { return engine::AudioMixer::Get().PlaysOf("coin_collect").size(); }
  static bool Parked(Coin& c) { return c.parked() && !c.gameObject().activeSelf(); }

 private:
  int notices_ = 0;
};

}  // namespace coins_test
