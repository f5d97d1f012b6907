/*
 * Checks that writing the money or the skin tells listeners on the event bus, and that the new
 * value is stored before they are called. A recorder subscribes to one topic and, inside each
 * call, keeps the data it was sent and reads both stored values back. Other writes must reach
 * neither topic.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "foundation/constants/observer_key.h"
#include "foundation/events/observer.h"
#include "foundation/prefs/prefs.h"
#include "platform/engine/core/engine.h"

namespace {

// Collects what the bus delivers on one topic while it is alive.
class TopicRecorder {
 public:
  explicit TopicRecorder(const char* topic) : topic_(topic) {
    // callback_ is declared after topic_, but both are initialized before this body runs, so it is
    // ready to be passed on.
    Observer::Instance().AddObserver(topic_, callback_);
  }
  // The callback holds a pointer to this recorder, so it must leave the bus before the recorder
  // goes.
  ~TopicRecorder() { Observer::Instance().RemoveObserver(topic_, callback_); }
  // A copy would carry a callback that still points at the original recorder.
  TopicRecorder(const TopicRecorder&) = delete;
  TopicRecorder& operator=(const TopicRecorder&) = delete;

  std::vector<std::any> data;
  std::vector<int> moneyAtCall;  // "Money" as a listener reads it during the call
  std::vector<int> skinAtCall;

 private:
  std::string topic_;
  Observer::CallBackObserver callback_ = [this](std::any d) {
    data.push_back(std::move(d));
    moneyAtCall.push_back(Prefs::SAVE_MONEY());
    skinAtCall.push_back(Prefs::SAVE_SKIN());
  };
};

class PrefsNotifyTest : public ::testing::Test {
 protected:
  // Declared first, so it exists before the recorders subscribe and outlives their removal.
  engine::Engine engine_;
  TopicRecorder money_{ObserverKey::MoneyChange};
  TopicRecorder skin_{ObserverKey::ChangeSkin};
};

// Writing 250 twice must give two calls: the setter does not compare with the old value. The value
// read during each call equals the one just written, which proves the order.
TEST_F(PrefsNotifyTest, EveryMoneyWriteNotifiesOnceAfterStoring) {
  const int writes[] = {250, 250, 0, 1000};  // the repeat must still notify
  for (int value : writes) Prefs::SAVE_MONEY(value);

  ASSERT_EQ(money_.data.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(money_.moneyAtCall[i], writes[i]);
    EXPECT_FALSE(money_.data[i].has_value());  // the counter reads the stored value itself
  }
  EXPECT_TRUE(skin_.data.empty());
}

TEST_F(PrefsNotifyTest, EverySkinWriteNotifiesWithTheIdAfterStoring) {
  Prefs::SAVE_SKIN(7);
  Prefs::SAVE_SKIN(7);
  Prefs::SAVE_SKIN(0);

  ASSERT_EQ(skin_.data.size(), 3u);
  const int expected[] = {7, 7, 0};
  for (size_t i = 0; i < 3; ++i) {
    // The type is checked first because any_cast throws when the content is not an int.
    ASSERT_EQ(skin_.data[i].type(), typeid(int));
    EXPECT_EQ(std::any_cast<int>(skin_.data[i]), expected[i]);
    EXPECT_EQ(skin_.skinAtCall[i], expected[i]);
  }
  EXPECT_TRUE(money_.data.empty());
}

TEST_F(PrefsNotifyTest, OtherWritesStayQuiet) {
  Prefs::SAVE_LEVEL(4);
  Prefs::SAVE_ICE(3);
  Prefs::UNLOCK_SKIN(3);
  Prefs::HAVE_NEW_SKIN(1);
  Prefs::SAVE_BONUS_MAP(true);
  Prefs::SAVE_PLAYER_NAME("Kim");
  EXPECT_TRUE(money_.data.empty());
  EXPECT_TRUE(skin_.data.empty());
}

}  // namespace
