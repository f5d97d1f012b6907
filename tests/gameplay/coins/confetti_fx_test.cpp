// The looping confetti: two pops 0.2 s apart with their sounds, every 5.2 s of game time,
// until the object leaves play.
#include "gameplay/coins/confetti_fx.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/sound/zorv_sound_manager.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/engine.h"

namespace {

using engine::GameObject;
using engine::Ref;

class Confetti : public ::testing::Test {
 protected:
  // Declared before the references so that it is constructed first and destroyed last; the objects
  // they point to live inside it.
  engine::Engine engine_;
  Ref<GameObject> holder_;
  Ref<ConfettiFx> fx_;

  void SetUp() override {
    engine::Instantiate(ZorvSoundManager::Template());
    {
      engine::Engine::BuildScope scene;  // as scene data: the effects wait for the call
      holder_ = GameObject::Create("Screen");
      // The effect sits under a holder so that a test can switch off the parent alone and leave
      // the object's own active flag untouched.
      auto object = GameObject::Create("Confetti", &holder_->transform());
      fx_ = object->AddComponent<ConfettiFx>();
      fx_->confetti1 = Effect("Pop1", object->transform());
      fx_->confetti2 = Effect("Pop2", object->transform());
    }
    // One frame lets the new objects start before a test calls them.
    engine_.Frame();
  }

  static Ref<engine::ParticleSystem> Effect(const std::string& name, engine::Transform& parent) {
    auto ps = GameObject::Create(name, &parent)->AddComponent<engine::ParticleSystem>();
    // With neither autoplay nor looping, a Play event in the log can only come from ConfettiFx,
    // which is what the pop counts rely on.
    ps->playOnAwake = false;
    ps->looping = false;
    return ps;
  }

  // (seconds after `from`, system) of every play.
  std::vector<std::pair<double, std::string>> Pops(double from) const {
    std::vector<std::pair<double, std::string>> out;
    for (const auto& e : engine::ParticleLog::Get().events())
      if (e.kind == engine::ParticleEventKind::Play) out.emplace_back(e.time - from, e.system);
    return out;
  }
  // Times are taken from the same origin as in Pops, so entry i of both lists belongs to the same
  // pop and can be compared by index.
  std::vector<double> Sounds(double from) const {
    std::vector<double> out;
    for (const auto& e : engine::AudioMixer::Get().PlaysOf("ConfettiPop")) out.push_back(e.time - from);
    return out;
  }
};

TEST_F(Confetti, PopsTwiceThenPausesAndGoesOn) {
  // SetUp has already run a frame, so the clock is not at 0 and the expected times have to be
  // counted from here.
  const double t0 = engine_.time();
  fx_->PlayConffettiFx();
  // Eleven seconds hold three whole rounds, starting at 0, 5.2 and 10.4. The last pop falls at
  // 10.6 and the next would come at 15.6, so the count of six is not close to either edge.
  engine_.RunFor(11.0);
  const auto pops = Pops(t0);
  const std::pair<double, const char*> expected[] = {{0.0, "Pop1"}, {0.2, "Pop2"},  {5.2, "Pop1"},
                                                     {5.4, "Pop2"}, {10.4, "Pop1"}, {10.6, "Pop2"}};
  ASSERT_EQ(pops.size(), std::size(expected));
  const auto sounds = Sounds(t0);
  ASSERT_EQ(sounds.size(), std::size(expected));
  for (size_t i = 0; i < pops.size(); ++i) {
    SCOPED_TRACE("pop " + std::to_string(i));
    // The tolerance is a little over one frame at 60 frames a second, because a wait can only end
    // on a frame.
    EXPECT_NEAR(pops[i].first, expected[i].first, 0.02);
    EXPECT_EQ(pops[i].second, expected[i].second);
    EXPECT_NEAR(sounds[i], expected[i].first, 0.02);
  }
}

TEST_F(Confetti, WaitsInGameTime) {
  engine_.SetTimeScale(0.f);
  // The first pop plays without any wait, so it comes even at time scale 0. The 0.2 s before the
  // second pop does not pass while the scale is 0, however long the engine runs.
  fx_->PlayConffettiFx();
  engine_.RunFor(2.0);
  EXPECT_EQ(Pops(0).size(), 1u);
  engine_.SetTimeScale(1.f);
  // Just over the 0.2 s wait, counted from when game time moves again, so the second pop is due
  // and nothing else is.
  engine_.RunFor(0.25);
  EXPECT_EQ(Pops(0).size(), 2u);
}

struct EndCase {
  const char* name;
  // Takes both objects because one of the ways to leave play acts on the parent, not on the
  // effect.
  std::function<void(GameObject& fx, GameObject& holder)> end;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ConfettiEnd : public Confetti, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ConfettiEnd, TheLoopEndsWhenTheObjectLeavesPlay) {
  fx_->PlayConffettiFx();
  // By 5.3 s the pops at 0, 0.2 and 5.2 have played and the one at 5.4 is pending, so the loop is
  // cut off inside its short wait.
  engine_.RunFor(5.3);  // between the pops of the second round
  const size_t before = Pops(0).size();
  ASSERT_EQ(before, 3u);
  GetParam().end(fx_->gameObject(), *holder_);
  // A loop still alive would have played the pending pop and two further rounds by 17.3 s.
  engine_.RunFor(12.0);
  EXPECT_EQ(Pops(0).size(), before);
  EXPECT_EQ(engine_.log().Count(engine::LogLevel::Error), 0u);
  // In the Destroyed case the effect's reference tests false and only the holder is switched on
  // again. The 6 s that follow outlast a full 5.2 s round, so a loop that resumed would be
  // noticed.
  if (holder_) holder_->SetActive(true);
  if (fx_) fx_->gameObject().SetActive(true);
  engine_.RunFor(6.0);
  EXPECT_EQ(Pops(0).size(), before);  // shown again, it waits for a new start
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ConfettiEnd,
    ::testing::Values(EndCase{"Deactivated", [](GameObject& fx, GameObject&) { fx.SetActive(false); }},
                      EndCase{"ParentDeactivated", [](GameObject&, GameObject& holder) { holder.SetActive(false); }},
                      EndCase{"Destroyed", [](GameObject& fx, GameObject&) { engine::Destroy(fx); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
