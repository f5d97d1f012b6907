// The new-booster popup and the booster tutorial: what they show per level, the keys that
// mark them seen, the tutorial's pause, its one live button over the HUD's, and the time
// given back however the tutorial ends.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/flow/loading.h"
#include "platform/engine/prefs/player_prefs.h"
#include "screens/game_ui.h"
#include "screens/popup_new.h"
#include "screens/tut_ui.h"
#include "tests/screens/race_scene_fixture.h"

namespace {

using engine::Ref;
using screens_test::RaceScene;

class Intro : public RaceScene {
 protected:
  PopupNew& popup() { return *ui().popupNew; }
  TutUI& tut() { return *ui().tutUI; }
  static bool Seen(const char* key, int id) { return engine::PlayerPrefs::GetInt(key + std::to_string(id), 0) == 1; }
  Ref<engine::Button> HudButton(int i) {
    const Ref<engine::Button> buttons[] = {ui().gameUI->iceButton, ui().gameUI->superBallButton, ui().gameUI->speedButton};
    return buttons[i];
  }
  // From the home screen into the race, and the second after the countdown.
  void RaceToTheTutorial() {
    if (ui().IsActive(UIType::NEW)) Tap(popup().claimButton);
    ASSERT_TRUE(race_.StartRace());
    engine().RunFor(1.05);
    ASSERT_TRUE(ui().IsActive(UIType::TUTORIAL));
    engine().RunFor(0.2);  // real time: the buttons are placed after 0.1 s
  }
  double timeScale() { return engine().timeScale(); }
};

TEST_F(Intro, ThePopupNamesTheLevelsBoosterAndOnlyItsClaimMarksItSeen) {
  struct Case {
    int level;
    int booster;
    const char* title;        // in English
    const char* description;  // in English
  };
  const Case cases[] = {{2, 0, "Blizzard", "Temporarily freeze other players"},
                        {4, 1, "Super Ball", "Get your Snow Ball to Max Size !"},
                        {6, 2, "Super Speed", "Run twice as fast!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    race_.FreshInstall();
    Boot([&] { Prefs::SAVE_LEVEL(c.level); });
    ASSERT_TRUE(ui().IsActive(UIType::NEW));
    engine().RunFor(0.3);
    EXPECT_EQ(popup().titleText->text, c.title);
    EXPECT_EQ(popup().content->text, c.description);
    EXPECT_EQ(popup().image->sprite, popup().listItemSprites[static_cast<size_t>(c.booster)]);
    EXPECT_TRUE(race_.Logged(engine::LogLevel::Info, c.description));

    // Closed some other way: unseen, so it opens again at the next scene start.
    ui().SetUIActive(UIType::NEW, false);
    EXPECT_FALSE(Seen("Save.New.Item.", c.booster));
    Boot([&] { Prefs::SAVE_LEVEL(c.level); });
    ASSERT_TRUE(ui().IsActive(UIType::NEW));
    Tap(popup().claimButton);
    EXPECT_FALSE(ui().IsActive(UIType::NEW));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Seen("Save.New.Item.", i), i == c.booster) << "booster " << i;
    Boot([&] { Prefs::SAVE_LEVEL(c.level); });
    EXPECT_FALSE(ui().IsActive(UIType::NEW));
  }
  EXPECT_STREQ(PopupNew::TitleKey(3), "");
  EXPECT_STREQ(PopupNew::DescriptionKey(-1), "");
  EXPECT_STREQ(TutUI::TextKey(7), "");
}

TEST_F(Intro, TheTutorialPausesAndShowsOnlyItsBoosterOverTheHudsButton) {
  const int boosters[] = {0, 1, 2};
  const char* texts[] = {"Tap Blizzard to freeze all opponents", "Tap Super Ball to get your Snow Ball to Max Size !",
                         "Tap Super Speed to run twice as fast!"};
  for (int id : boosters) {
    SCOPED_TRACE("booster " + std::to_string(id));
    race_.FreshInstall();
    Boot([id] { Prefs::SAVE_LEVEL(2 + 2 * id); });
    RaceToTheTutorial();
    EXPECT_EQ(timeScale(), 0.0);
    EXPECT_TRUE(Seen("Save.Tut.Item.", id));  // seen as it opens, before any tap
    EXPECT_EQ(tut().contentText->text, texts[id]);
    EXPECT_EQ(tut().highlighted(), id);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(tut().buttonItem[static_cast<size_t>(i)]->gameObject().activeSelf(), i == id) << "button " << i;
    auto mine = tut().buttonItem[static_cast<size_t>(id)]->GetComponent<engine::RectTransform>();
    auto hud = HudButton(id)->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(glm::distance(mine->screenCenter(), hud->screenCenter()), 0.f, 0.5f);
    EXPECT_EQ(mine->size(), hud->size());
    engine().RunFor(0.3);
    EXPECT_EQ(tut().tutTf->localScale(), glm::vec3(1.f));  // scaled in, in real time
    EXPECT_EQ(timeScale(), 0.0);
  }
}

TEST_F(Intro, TheHighlightedTapUsesTheBoosterAndGivesTheTimeBack) {
  Boot([] { Prefs::SAVE_LEVEL(4); });
  RaceToTheTutorial();
  const double paused = engine().time();
  engine().RunFor(1.0);
  EXPECT_DOUBLE_EQ(engine().time(), paused);
  EXPECT_EQ(tut().superBallCountText->text, "1");
  EXPECT_TRUE(tut().superBallCountText->gameObject().activeSelf());

  // Nothing under the tutorial acts: the HUD's other booster stays unused.
  Tap(HudButton(0));
  EXPECT_EQ(Prefs::SAVE_ICE(), 1);
  // A hidden button of the tutorial does nothing either.
  tut().OnTutorialTap(0);
  EXPECT_EQ(Prefs::SAVE_ICE(), 1);
  EXPECT_TRUE(ui().IsActive(UIType::TUTORIAL));

  Tap(tut().buttonItem[1]);
  EXPECT_EQ(Prefs::SAVE_SUPER_BALL(), 0);
  EXPECT_EQ(Count("USE_SIZE"), 1);
  EXPECT_FALSE(ui().IsActive(UIType::TUTORIAL));
  EXPECT_EQ(timeScale(), 1.0);
  engine().RunFor(0.5);
  EXPECT_GT(engine().time(), paused);
}

TEST_F(Intro, WithNoStockTheCountIsHiddenAndTheTapOffersTheAd) {
  Boot([] {
    Prefs::SAVE_LEVEL(2);
    Prefs::SAVE_ICE(0);
  });
  RaceToTheTutorial();
  EXPECT_FALSE(tut().iceCountText->gameObject().activeSelf());
  RewardReady();
  Tap(tut().buttonItem[0]);
  EXPECT_EQ(timeScale(), 1.0);
  EXPECT_FALSE(ui().IsActive(UIType::TUTORIAL));
  Watch();
  EXPECT_EQ(Count("REWARD_ICE"), 1);
  EXPECT_EQ(Count("USE_ICE"), 1);
}

TEST_F(Intro, ALoadWhileTheTutorialIsUpGivesTheTimeBackAndItDoesNotReturn) {
  Boot([] { Prefs::SAVE_LEVEL(2); });
  RaceToTheTutorial();
  ASSERT_EQ(timeScale(), 0.0);
  Ref<GameManager> old = GameManager::Instance();
  Loading::Instance()->LoadScene("Game", false, 0.1f);
  ASSERT_TRUE(engine().RunUntil([&] { return !old && GameManager::HasInstance(); }, 5.0));
  engine().RunFrames(2);  // the new scene's start steps
  EXPECT_EQ(timeScale(), 1.0);
  ASSERT_TRUE(race_.StartRace());
  engine().RunFor(1.5);
  EXPECT_FALSE(ui().IsActive(UIType::TUTORIAL));
  EXPECT_EQ(timeScale(), 1.0);

  // The app quit while it was up: seen all the same.
  race_.Stop();
  Boot([] {});
  EXPECT_TRUE(Seen("Save.Tut.Item.", 0));
}

}  // namespace
