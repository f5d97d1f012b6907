// Two engines in turn in one process, as a restart in a test or the window beside a
// headless run: the second sees nothing the first left in the game layer's state.
#include <gtest/gtest.h>

#include <any>

#include "foundation/events/observer.h"
#include "foundation/pool/pooling_object.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/lanes/racer_link.h"
#include "gameplay/map/block_kinds.h"
#include "platform/engine/core/engine.h"
#include "services/ads/manager_ads.h"
#include "services/analytics/firebase_log.h"

namespace {

class Spark : public engine::Component {};

TEST(TwoEngines, TheSecondSeesNoneOfTheFirstsGameState) {
  {
    engine::Engine first;
    ZorvSoundManager::is_fx_muted = true;
    ZorvSoundManager::_musicVolume = 0.25f;
    ManagerAds::CanShowSpin = false;
    ManagerAds::CanShowRate = false;
    engine::GameObject::Create("Analytics")->AddComponent<FirebaseLog>();
    ASSERT_TRUE(FirebaseLog::ins);
    GameManager::Instance();
    ASSERT_TRUE(GameManager::HasInstance());
    Observer::Instance().AddObserver("MoneyChange", Observer::CallBackObserver([](std::any) {}));
    RacerLink::Set(RacerLink{});
    PoolingObject::createPooling(engine::Ref<Spark>());
    RegisterLaneKind("testRide", [](engine::GameObject&, const nlohmann::json&) { return engine::Ref<Lane>(); });
    ASSERT_TRUE(FindLaneKind("testRide"));
  }
  engine::Engine second;
  EXPECT_FALSE(ZorvSoundManager::is_fx_muted);
  EXPECT_FLOAT_EQ(ZorvSoundManager::_musicVolume, 0.f);
  EXPECT_TRUE(ManagerAds::CanShowSpin);
  EXPECT_TRUE(ManagerAds::CanShowRate);
  EXPECT_FALSE(ManagerAds::ins.IsSet());
  EXPECT_FALSE(FirebaseLog::ins.IsSet());
  EXPECT_FALSE(GameManager::HasInstance());
  EXPECT_FALSE(Observer::Instance().HasTopic("MoneyChange"));
  EXPECT_TRUE(RacerLink::Get().Walk);  // the game's racers again
  EXPECT_TRUE(PoolingObject::dic_PoolingObject->empty());
  EXPECT_FALSE(FindLaneKind("testRide"));
}

}  // namespace
