/*
 * Drives an AudioSource and the clip table inside a headless engine and judges playback by
 * isPlaying, oneShotsPlaying and the mixer's event list. The fixture puts one source on an object
 * named Speaker and makes two clips in memory; its tests start a clip and then move game time with
 * RunFor, because playback runs out only as the engine's clock advances. The clip table tests
 * parse JSON or read the loaded library, then look in the engine's log for what was reported.
 */
#include "platform/engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/constants/string_const.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "tests/support/log_watch.h"

namespace {

using engine::AudioEventKind;
using engine::AudioMixer;
using engine::AudioSource;

class AudioSourceTest : public ::testing::Test {
 protected:
  // Stays the first member: members are built in declaration order, so the engine is up when the
  // source's initializer calls GameObject::Create, and it is torn down after the handles below.
  engine::Engine engine;
  engine::Ref<AudioSource> source = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
  engine::AudioClipRef shortClip = engine::MakeClip("blip", 0.5f);
  engine::AudioClipRef longClip = engine::MakeClip("tune", 2.f);
};

TEST_F(AudioSourceTest, AClipStopsSoundingAfterItsLengthInGameTime) {
  source->clip = shortClip;
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // 0.4 s falls short of the 0.5 s clip and the next 0.2 s passes its end at 0.6 s. The margin of
  // 0.1 s on each side is several frames, so frame rounding cannot decide the result.
  engine.RunFor(0.4);
  EXPECT_TRUE(source->isPlaying());
  engine.RunFor(0.2);
  EXPECT_FALSE(source->isPlaying());

  // Paused game time holds the clip where it is.
  source->Play();
  engine.SetTimeScale(0);
  engine.RunFor(3);
  EXPECT_TRUE(source->isPlaying());
  engine.SetTimeScale(1);
  // Had the 3 s at scale 0 counted, the clip would be long over; the full 0.5 s was still to play,
  // and 0.6 s ends it.
  engine.RunFor(0.6);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStoppedAndStopCutsOneShots) {
  source->clip = shortClip;
  source->loop = true;
  source->Play();
  // Ten times the clip's length, so only looping can keep it sounding.
  engine.RunFor(5);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  source->loop = false;
  // The looped clip is already stopped, so isPlaying can now be true only through the one-shots.
  // The same clip twice counts as two: a second one-shot overlaps the first and does not replace
  // it.
  source->PlayOneShot(longClip);
  source->PlayOneShot(longClip);
  EXPECT_EQ(source->oneShotsPlaying(), 2);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_EQ(source->oneShotsPlaying(), 0);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsTheRemainingTime) {
  source->clip = longClip;
  source->Play();
  // Leaves 0.5 s of the 2 s clip. The 10 s spent paused take nothing from it: after UnPause, 0.4 s
  // is still inside the clip and a further 0.2 s is past its end.
  engine.RunFor(1.5);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  engine.RunFor(10);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  engine.RunFor(0.4);
  EXPECT_TRUE(source->isPlaying());
  engine.RunFor(0.2);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TheMixerRecordsWhatSoundsAndHow) {
  auto& mixer = AudioMixer::Get();
  source->volume = 0.5f;
  // A muted source is still recorded: the event carries the mute flag and keeps the volume of 0.5
  // instead of dropping it to 0.
  source->mute = true;
  source->clip = longClip;
  source->loop = true;
  source->Play();
  source->PlayOneShot(shortClip, 0.4f);
  source->PlayOneShot(nullptr, 1.f);  // no clip: nothing sounds
  // Lets the 0.5 s one-shot run out while the loop goes on, so Stop still has something to stop,
  // and gives the Stop event a later time than the Play event.
  engine.RunFor(1);
  source->Stop();
  source->Stop();  // nothing left to stop: not recorded again

  const auto& events = mixer.events();
  // Asserted, since the indexed reads below would run past the end of a shorter list.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, AudioEventKind::Play);
  EXPECT_EQ(events[0].source, "Speaker");
  EXPECT_EQ(events[0].clip, "tune");
  EXPECT_TRUE(events[0].loop);
  EXPECT_TRUE(events[0].mute);
  EXPECT_FLOAT_EQ(events[0].volume, 0.5f);
  EXPECT_EQ(events[1].kind, AudioEventKind::OneShot);
  EXPECT_EQ(events[1].clip, "blip");
  // A one-shot does not take over the loop flag that is set on its source.
  EXPECT_FALSE(events[1].loop);
  EXPECT_FLOAT_EQ(events[1].scale, 0.4f);
  // The source's volume times the one-shot's scale: 0.5 * 0.4 = 0.2.
  EXPECT_FLOAT_EQ(events[1].volume, 0.2f);
  EXPECT_EQ(events[2].kind, AudioEventKind::Stop);
  EXPECT_GT(events[2].time, events[0].time);
  EXPECT_EQ(mixer.PlaysOf("blip").size(), 1u);
}

TEST(ClipTable, BadEntriesAreReportedAndLeftOutWithoutHidingTheRest) {
  engine::Engine engine;
  const auto table = nlohmann::json::parse(R"([
    {"name": "a", "length": 1},
    null,
    {},
    {"name": "", "length": 1},
    {"name": "b"},
    {"name": "c", "length": 0},
    {"name": "a", "length": 2},
    {"name": "d", "length": 0.25}
  ])");
  const auto clips = engine::ClipLibrary::Parse(table, "clips.json");
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->name, "a");
  // The first "a" wins; the later entry with length 2 does not overwrite it.
  EXPECT_FLOAT_EQ(clips[0]->length, 1.f);
  EXPECT_EQ(clips[1]->name, "d");
  auto& log = engine.log();
  // Entries are counted from zero. Null, an empty object and an empty name all count as empty,
  // while a missing length and a length of 0 share the range message.
  for (const char* text : {"entry 1 of clips.json is empty", "entry 2 of clips.json is empty",
                           "entry 3 of clips.json is empty", "entry 4 of clips.json (\"b\"): field length should be from 0 to 3600 seconds",
                           "entry 5 of clips.json (\"c\"): field length should be from 0 to 3600 seconds"})
    EXPECT_TRUE(ErrorLogged(log, text)) << text;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "entry 6 of clips.json repeats the clip \"a\""));

  // A root that is not an array is reported once for the whole table, under the name passed in.
  engine::ClipLibrary::Parse(nlohmann::json::object(), "other.json");
  EXPECT_TRUE(ErrorLogged(log, "other.json holds no clip list"));
}

TEST(ClipTable, TheShippedTableHoldsEveryClipTheGameNames) {
  engine::Engine engine;
  auto& library = engine::ClipLibrary::Get();
  std::set<std::string> names;
  for (const auto& clip : library.clips()) {
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length, 0.f) << clip->name;
    names.insert(clip->name);
  }
  EXPECT_EQ(engine.log().Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(engine.log().Count(engine::LogLevel::Warning), 0u);

  // Written out by hand, so a sound constant added to the game is checked only once it is listed
  // here too.
  std::vector<std::string> wanted = {
      StringConst::SOUND_CLICK,         StringConst::SOUND_BUY,          StringConst::SOUND_ERROR,
      StringConst::SOUND_BGM,           StringConst::SOUND_JINGLE_BELL,  StringConst::SOUND_321,
      StringConst::SOUND_SKILL_BLIZZARD, StringConst::SOUND_SKILL_SPEED, StringConst::SOUND_SKILL_SLOW,
      StringConst::SOUND_SNOWBALL_DECREASE, StringConst::SOUND_SNOWBALL_HIT, StringConst::SOUND_PLAYER_KICK,
      StringConst::SOUND_UNLOCK_SKIN,   StringConst::SOUND_WIN,          StringConst::SOUND_LOSE,
      StringConst::SOUND_SPAWN_COIN,    StringConst::SOUND_COLLECT_COIN, StringConst::SOUND_ANIMAL_BITE,
      StringConst::SOUND_CONFETTI,      StringConst::SOUND_ELEVATOR_LOOP, StringConst::SOUND_MINECART_LOOP,
      StringConst::SOUND_PLAYER_SLIDE,  StringConst::SOUND_MONSTER_ROAR, StringConst::SOUND_CANNON,
      StringConst::SOUND_PARAGLIDING,   StringConst::SOUND_FREE_FALL,    StringConst::SOUND_LANDING,
      StringConst::SOUND_OH_NO,         StringConst::SOUND_SPIN,         StringConst::SOUND_GIFT,
      StringConst::SOUND_BOX_REWARD,    StringConst::SOUND_HOOK_SHOT};
  // These constants are arrays of variants, and each variant needs its own clip.
  for (const char* n : StringConst::SOUND_SNOWBALL_BOUNCE) wanted.push_back(n);
  for (const char* n : StringConst::SOUND_WALK) wanted.push_back(n);
  for (const char* n : StringConst::SOUND_ICE_PICK) wanted.push_back(n);
  for (const auto& name : wanted) {
    // The clip list and Find are checked separately, so a clip that is listed but cannot be looked
    // up also fails.
    EXPECT_TRUE(names.count(name)) << name;
    EXPECT_NE(library.Find(name), nullptr) << name;
  }
  EXPECT_EQ(library.Find("no such clip"), nullptr);
}

}  // namespace
