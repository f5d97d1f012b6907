// The weekly notifications: the texts from the string table (affixes, a missing entry, a
// failed table, a locale change), the permission and the channel at the start, and the
// schedule made at each loss of focus for every weekday and hour.
#include "services/notifications/notifications_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/clock/wall_clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/localization/localization.h"
#include "platform/sdk/notifications/notifications_sdk.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LocalizationSettings;
using sdk::NotificationsSdk;

constexpr int64_t kFriday = 1798761600;  // 2027-01-01 00:00, a Friday
constexpr int64_t kDay = 86400;

// Builds the eight title and body pairs under the keys the manager looks up: "NotiData_3_1" holds
// "en title 3" and "NotiData_3_2" holds "en body 3". The language in front lets a test tell which
// table a notification came from.
LocalizationSettings::Table Texts(const std::string& language) {
  LocalizationSettings::Table table;
  for (int i = 0; i < 8; ++i) {
    table["NotiData_" + std::to_string(i) + "_1"] = language + " title " + std::to_string(i);
    table["NotiData_" + std::to_string(i) + "_2"] = language + " body " + std::to_string(i);
  }
  return table;
}

class NotificationsTest : public ::testing::Test {
 protected:
  // Locales and tables have to be in place before Build, because the manager asks for its table as
  // soon as it starts.
  NotificationsTest() {
    auto& l10n = LocalizationSettings::Get();
    l10n.SetLocales({{"en", "English"}, {"fr", "French"}, {"vi", "Vietnamese"}});
    l10n.SetTable("en", "GameString", Texts("en"));
    l10n.SetTable("fr", "GameString", Texts("fr"));
    l10n.SetTable("vi", "GameString", Texts("vi"));
    l10n.SetSelectedLocale(0);
  }
  // Wires the Android bridge before the first frame, so the manager finds it when it starts. The
  // texts arrive one frame later, and a test that needs a schedule must not leave before then.
  void Build() {
    auto object = engine::GameObject::Create("NotificationsManager");
    manager_ = object->AddComponent<NotificationsManager>();
    manager_->androidNotifications =
        engine::GameObject::Create("AndroidNotifications", &object->transform())->AddComponent<AndroidNotifications>();
    engine_.Frame();
    engine_.Frame();  // the table's answer
  }
  // Leaves the app at this local moment.
  void LeaveAt(int64_t unixSeconds) {
    // The clock is set first because losing focus makes the schedule at once from the current
    // time.
    engine_.clock().Set(unixSeconds);
    engine_.SetFocus(false);
  }
  const std::vector<sdk::ScheduledNotification>& Scheduled() { return NotificationsSdk::Get().scheduled(); }
  // The fire time is already local, so it is formatted with an offset of zero; adding the clock's
  // offset would count it twice.
  static std::string Local(std::chrono::local_seconds t) {
    return engine::WallClock::Format(t.time_since_epoch().count(), 0);
  }

  engine::Engine engine_;
  engine::Ref<NotificationsManager> manager_;
};

TEST_F(NotificationsTest, LeavingOnAWednesdayAfternoonSchedulesTheWeekFromTheLaterPairs) {
  Build();
  LeaveAt(kFriday + 5 * kDay + 15 * 3600);  // Wednesday 2027-01-06 15:00
  // Wednesday is weekday 3, so the pairs start at (2 * 3) % 8 = 6. At 15:00 today's 11:00 has
  // passed and pair 6 moves to the 13th, while pair 7 still fires at 20:00 today. Thursday goes on
  // with (2 + 0 + 6) % 8 = 0, and the list keeps its day and slot order although its first date is
  // the latest.
  const std::vector<std::pair<std::string, int>> expected = {
      {"2027-01-13 11:00", 6}, {"2027-01-06 20:00", 7}, {"2027-01-07 11:00", 0}, {"2027-01-07 20:00", 1},
      {"2027-01-08 11:00", 2}, {"2027-01-08 20:00", 3}, {"2027-01-09 11:00", 4}, {"2027-01-09 20:00", 5},
      {"2027-01-10 11:00", 6}, {"2027-01-10 20:00", 7}, {"2027-01-11 11:00", 0}, {"2027-01-11 20:00", 1},
      {"2027-01-12 11:00", 2}, {"2027-01-12 20:00", 3}};
  ASSERT_EQ(Scheduled().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& n = Scheduled()[i].notification;
    EXPECT_EQ(Local(n.fireTime), expected[i].first) << i;
    EXPECT_EQ(n.text, "en body " + std::to_string(expected[i].second)) << i;
  }
}

TEST_F(NotificationsTest, EveryWeekdayAtTenAndAtNineInTheEveningGivesFourteenWeeklyRecords) {
  Build();
  for (int weekday = 0; weekday < 7; ++weekday) {
    // Weekdays count from Sunday as 0, which makes Friday 5. The added 7 keeps the remainder from
    // going negative: Sunday gives (0 - 5 + 7) % 7 = 2, which is 3 January.
    const int64_t midnight = kFriday + ((weekday - 5 + 7) % 7) * kDay;  // the next such weekday
    // 10:00 lies before both of the day's slots and 21:00 after both, so today's two records
    // either stay or both move on a week.
    for (const int hour : {10, 21}) {
      SCOPED_TRACE("weekday " + std::to_string(weekday) + " at " + std::to_string(hour));
      LeaveAt(midnight + hour * 3600);
      ASSERT_EQ(Scheduled().size(), 14u);
      for (int k = 0; k < 14; ++k) {
        const int day = k / 2, slot = k % 2;
        const auto& s = Scheduled()[k];
        const auto& n = s.notification;
        // Each day takes two consecutive pairs and the weekday shifts the start. On a Saturday the
        // shift is 12 % 8 = 4, so the last record, day 6 slot 1, gets (12 + 1 + 4) % 8 = 1.
        const int pair = (2 * day + slot + (2 * weekday) % 8) % 8;
        EXPECT_EQ(NotificationsManager::PairIndex(day, slot, weekday), pair);
        EXPECT_EQ(n.title, NotificationsManager::Prefix(pair) + "en title " + std::to_string(pair) +
                               NotificationsManager::Suffix(pair));
        EXPECT_EQ(n.text, "en body " + std::to_string(pair));
        // Only today's slots can have passed. An hour equal to the slot counts as passed, so that
        // record waits a full week; later days keep their own distance.
        const int days = day == 0 && hour >= (slot == 0 ? 11 : 20) ? 7 : day;
        const int64_t fire = midnight + days * kDay + (slot == 0 ? 11 : 20) * 3600;
        EXPECT_EQ(n.fireTime.time_since_epoch().count(), fire) << k;
        // Repeating after seven days keeps a record on its weekday and hour.
        EXPECT_EQ(n.repeatInterval, std::chrono::seconds(7 * kDay));
        EXPECT_EQ(n.smallIcon, "icon_1");
        EXPECT_EQ(n.largeIcon, "icon_0");
        EXPECT_EQ(s.channel, "default_channel");
      }
    }
  }
  // Seven weekdays at two hours make 14 departures with one cancel each; the cancel clears the
  // whole set and is not made per record.
  EXPECT_EQ(NotificationsSdk::Get().cancels(), 14);
}

TEST_F(NotificationsTest, FireTimesAreCalendarDaysAtTheLocalHour) {
  Build();
  // With an offset of seven hours, 04:00 on the clock is 11:00 local, so the slots must follow
  // local time and not the clock's own.
  engine_.clock().SetUtcOffset(7 * 3600);
  LeaveAt(kFriday + 4 * 3600 - 60);  // local 10:59 on Friday
  EXPECT_EQ(Local(Scheduled()[0].notification.fireTime), "2027-01-01 11:00");
  LeaveAt(kFriday + 4 * 3600);  // local 11:00 exactly
  EXPECT_EQ(Local(Scheduled()[0].notification.fireTime), "2027-01-08 11:00");
  EXPECT_EQ(Local(Scheduled()[1].notification.fireTime), "2027-01-01 20:00");
}

TEST_F(NotificationsTest, TheAffixesAndEmojiOfEachPair) {
  // The literal texts pin what the schedule test only compares with Prefix and Suffix. Pairs 0 to
  // 4 have a suffix alone; pairs 5 to 7 also have a prefix that ends in a space.
  const std::vector<std::pair<std::string, std::string>> affixes = {
      {"", "💪💪"}, {"", "😍😍"}, {"", "🤩🤩"},    {"", "🥶🥶"},
      {"", "😜🥶🥶"}, {"🥶 ", " 🎃😇"}, {"🤗 ", "😇"}, {"🧐 ", "🥶"}};
  Build();
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(manager_->notiDataBuilder[i]) << i;
    EXPECT_EQ(manager_->notiDataBuilder[i]->title,
              affixes[i].first + "en title " + std::to_string(i) + affixes[i].second);
  }
}

TEST_F(NotificationsTest, ABarInATextStaysInItsPairAndAMissingEntryLeavesOnlyItsPairOut) {
  auto table = Texts("en");
  table["NotiData_0_1"] = "Roll | win";
  table["NotiData_0_2"] = "a|b|c";
  // Only the body of pair 3 goes, yet its title must not be sent alone, so the whole pair is left
  // out.
  table.erase("NotiData_3_2");
  LocalizationSettings::Get().SetTable("en", "GameString", table);
  Build();
  LeaveAt(kFriday + 9 * 3600);  // Friday: pairs 2, 3, 4, ... from today's 11:00
  size_t withPairThree = 0;
  for (const auto& s : Scheduled()) withPairThree += s.notification.text == "en body 3" ? 1 : 0;
  EXPECT_EQ(withPairThree, 0u);
  // Friday starts at pair (2 * 5) % 8 = 2, so slot k carries pair (k + 2) % 8. Pair 3 falls on
  // slots 1 and 9, which leaves 14 - 2 = 12.
  EXPECT_EQ(Scheduled().size(), 12u);  // pair 3 falls on two of the fourteen slots
  bool sawBar = false;
  for (const auto& s : Scheduled()) {
    if (s.notification.text != "a|b|c") continue;
    sawBar = true;
    EXPECT_EQ(s.notification.title, "Roll | win💪💪");
  }
  EXPECT_TRUE(sawBar);
  EXPECT_TRUE(engine_.log().Contains(engine::LogLevel::Warning, "NotiData_3_1 or NotiData_3_2 missing"));
}

TEST_F(NotificationsTest, BeforeTheTextsHaveLoadedALossOfFocusTouchesNothing) {
  auto object = engine::GameObject::Create("NotificationsManager");
  manager_ = object->AddComponent<NotificationsManager>();
  manager_->androidNotifications = object->AddComponent<AndroidNotifications>();
  LeaveAt(kFriday);  // enabled, but the table answers on a later frame
  EXPECT_TRUE(Scheduled().empty());
  // Cancelling without texts to replace them would clear notifications that are already waiting,
  // so nothing is cancelled either.
  EXPECT_EQ(NotificationsSdk::Get().cancels(), 0);
}

TEST_F(NotificationsTest, ATableThatCannotLoadKeepsThePreviousTexts) {
  ExpectLogError("Could not load String Table");
  Build();
  auto& l10n = LocalizationSettings::Get();
  // German is added at the end, which leaves the first three locales at their indices and makes 3
  // the one without a table.
  l10n.SetLocales({{"en", "English"}, {"fr", "French"}, {"vi", "Vietnamese"}, {"de", "German"}});
  l10n.SetSelectedLocale(3);  // no table in that locale
  engine_.Frame();
  engine_.Frame();
  EXPECT_TRUE(engine_.log().Contains(engine::LogLevel::Error, "Could not load String Table"));
  LeaveAt(kFriday);
  ASSERT_EQ(Scheduled().size(), 14u);
  EXPECT_EQ(Scheduled()[0].notification.text.rfind("en body", 0), 0u);
}

TEST_F(NotificationsTest, TheNewestLanguageWinsAndTheNextLeaveReplacesTheWholeSet) {
  Build();
  LeaveAt(kFriday);
  auto& l10n = LocalizationSettings::Get();
  l10n.SetSelectedLocale(1);
  engine_.Frame();  // the change is heard; a load starts
  // French is still loading when Vietnamese is selected. The answer for French must not replace
  // the texts of the later choice, whichever load finishes when.
  l10n.SetSelectedLocale(2);
  engine_.Frame();
  engine_.Frame();
  engine_.SetFocus(true);
  LeaveAt(kFriday + 3600);
  ASSERT_EQ(Scheduled().size(), 14u);
  for (const auto& s : Scheduled()) EXPECT_EQ(s.notification.text.rfind("vi body", 0), 0u) << s.notification.text;
  EXPECT_EQ(NotificationsSdk::Get().cancels(), 2);
}

TEST_F(NotificationsTest, TheStartAsksForThePermissionOnceAndRegistersTheChannel) {
  // Puts the permission answer in the test's hands, so the request stays open until
  // AnswerPermission is called below.
  NotificationsSdk::Get().Script();
  Build();
  EXPECT_EQ(NotificationsSdk::Get().permissionRequests(), 1);
  NotificationsSdk::Get().Script().AnswerPermission(false);
  ASSERT_EQ(NotificationsSdk::Get().channels().size(), 1u);
  const auto& channel = NotificationsSdk::Get().channels()[0];
  EXPECT_EQ(channel.id, "default_channel");
  EXPECT_EQ(channel.name, "Default Channel");
  EXPECT_EQ(channel.description, "Full Lives");
  EXPECT_EQ(channel.importance, sdk::Importance::Default);
  // Refused: the week is scheduled all the same.
  LeaveAt(kFriday);
  EXPECT_EQ(Scheduled().size(), 14u);
}

TEST(NotificationsPermission, AGrantedPermissionIsNotAskedForAgain) {
  engine::Engine engine;
  // This request is the one counted at the end. The frame grants it before the manager exists, so
  // the manager's start must leave the count at 1.
  NotificationsSdk::Get().RequestUserPermission(AndroidNotifications::kPermission);
  engine.Frame();
  ASSERT_TRUE(NotificationsSdk::Get().HasUserAuthorizedPermission(AndroidNotifications::kPermission));
  auto object = engine::GameObject::Create("NotificationsManager");
  auto manager = object->AddComponent<NotificationsManager>();
  manager->androidNotifications = object->AddComponent<AndroidNotifications>();
  engine.Frame();
  EXPECT_EQ(NotificationsSdk::Get().permissionRequests(), 1);
}

}  // namespace
