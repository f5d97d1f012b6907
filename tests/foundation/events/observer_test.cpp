// The topic event bus: callback equality, subscribe and unsubscribe, notification with
// and without data, changes during a notification, destroyed listeners and errors.
#include "foundation/events/observer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/platform/engine/core/engine_test_support.h"

namespace {

using CallBack = Observer::CallBackObserver;

// Asks for the instance on every call because the bus belongs to the current engine. A stored
// reference would go stale when a test replaces the engine.
Observer& Bus() { return Observer::Instance(); }

// Each test has an engine, and with it a bus of its own.
class ObserverTest : public ::testing::Test {
 protected:
  std::string Topic(const char* name) { return name; }

  engine::Engine engine_;
};

// Counts its two methods separately, so a test can tell which callback ran, and keeps the payloads
// in order of arrival, empty ones included.
struct Listener {
  int calls = 0;
  int otherCalls = 0;
  std::vector<std::any> got;
  void OnEvent(std::any data) {
    ++calls;
    got.push_back(std::move(data));
  }
  void OnOther(std::any) { ++otherCalls; }
};

TEST_F(ObserverTest, BusIsOneObjectPerEngine) { EXPECT_EQ(&Observer::Instance(), &Observer::Instance()); }

// Does without the fixture, whose own engine would stay alive beside the two that are made here
// one after the other.
TEST(ObserverEngines, ASecondEngineStartsWithAnEmptyBus) {
  Listener l;
  {
    engine::Engine first;
    // The listener outlives the first engine, so a subscription carried over to the second would
    // still find it and raise the count to 2.
    Bus().AddObserver("MoneyChange", CallBack::Of(&l, &Listener::OnEvent));
    Bus().Notify("MoneyChange");
  }
  engine::Engine second;
  EXPECT_FALSE(Bus().HasTopic("MoneyChange"));
  Bus().Notify("MoneyChange");
  EXPECT_EQ(l.calls, 1);  // only the first engine's notice reached it
}

TEST_F(ObserverTest, NotifyingAnUnknownTopicLeavesAnEmptySet) {
  const auto topic = Topic("t");
  EXPECT_FALSE(Bus().HasTopic(topic));
  Bus().Notify(topic);
  // HasTopic has to be asked before CreateListObserverForTopic, which creates a topic it doesn't
  // find and would make this check pass by itself.
  EXPECT_TRUE(Bus().HasTopic(topic));
  EXPECT_TRUE(Bus().CreateListObserverForTopic(topic).empty());

  const auto removed = Topic("removed");
  Listener l;
  // Removing from a topic nobody has used creates it too, just as notifying does.
  Bus().RemoveObserver(removed, CallBack::Of(&l, &Listener::OnEvent));
  EXPECT_TRUE(Bus().HasTopic(removed));
  EXPECT_TRUE(Bus().CreateListObserverForTopic(removed).empty());
}

TEST_F(ObserverTest, SameMethodOfSameObjectIsKeptOnce) {
  const auto topic = Topic("t");
  Listener l, other;
  Bus().AddObserver(topic, CallBack::Of(&l, &Listener::OnEvent));
  // This is a separately built callback, but object and method are the same, so it counts as the
  // one already there.
  Bus().AddObserver(topic, CallBack::Of(&l, &Listener::OnEvent));
  EXPECT_EQ(Bus().CreateListObserverForTopic(topic).size(), 1u);
  Bus().AddObserver(topic, CallBack::Of(&l, &Listener::OnOther));      // another method
  Bus().AddObserver(topic, CallBack::Of(&other, &Listener::OnEvent));  // another object
  // One entry for each distinct pair of object and method: two for l and one for other.
  EXPECT_EQ(Bus().CreateListObserverForTopic(topic).size(), 3u);
  Bus().Notify(topic);
  EXPECT_EQ(l.calls, 1);
  EXPECT_EQ(l.otherCalls, 1);
  EXPECT_EQ(other.calls, 1);
}

TEST_F(ObserverTest, NewlyMadeEqualCallbackUnsubscribes) {
  const auto topic = Topic("t");
  Listener l, keep;
  Bus().AddObserver(topic, CallBack::Of(&l, &Listener::OnEvent));
  Bus().AddObserver(topic, CallBack::Of(&keep, &Listener::OnEvent));
  // A subscriber need not store the callback it subscribed with; building it again from the same
  // object and method is enough. The entry for keep shares the method but not the object, so it
  // stays.
  Bus().RemoveObserver(topic, CallBack::Of(&l, &Listener::OnEvent));
  Bus().Notify(topic);
  EXPECT_EQ(l.calls, 0);
  EXPECT_EQ(keep.calls, 1);
}

TEST_F(ObserverTest, UnsubscribingAnUnknownCallbackChangesNothing) {
  const auto topic = Topic("t");
  Listener l, stranger;
  Bus().AddObserver(topic, CallBack::Of(&l, &Listener::OnEvent));
  // Four near misses in turn: another object, another method, a function that was never added, and
  // the right callback under the wrong topic. None of them may touch the one real entry.
  Bus().RemoveObserver(topic, CallBack::Of(&stranger, &Listener::OnEvent));
  Bus().RemoveObserver(topic, CallBack::Of(&l, &Listener::OnOther));
  Bus().RemoveObserver(topic, CallBack([](std::any) {}));
  Bus().RemoveObserver(Topic("elsewhere"), CallBack::Of(&l, &Listener::OnEvent));
  EXPECT_EQ(Bus().CreateListObserverForTopic(topic).size(), 1u);
  Bus().Notify(topic);
  EXPECT_EQ(l.calls, 1);
}

TEST_F(ObserverTest, FunctionCallbacksEqualOnlyTheirOwnCopies) {
  const auto topic = Topic("t");
  int a = 0, b = 0;
  CallBack first = [&a](std::any) { ++a; };
  CallBack second = [&b](std::any) { ++b; };
  // Two lambdas cannot be compared by content, so equality follows the callback object and its
  // copies. Adding first a second time changes nothing, which leaves two entries, and a copy of
  // first is enough to remove it.
  Bus().AddObserver(topic, first);
  Bus().AddObserver(topic, second);
  Bus().AddObserver(topic, first);
  EXPECT_EQ(Bus().CreateListObserverForTopic(topic).size(), 2u);
  CallBack copy = first;
  Bus().RemoveObserver(topic, copy);
  Bus().Notify(topic);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(ObserverTest, NotifyPassesNoneOrTheGivenData) {
  const auto topic = Topic("t");
  Listener l;
  Bus().AddObserver(topic, CallBack::Of(&l, &Listener::OnEvent));
  // A notification without data still calls the listener, with an empty std::any. Listeners
  // therefore have to check for a value before casting.
  Bus().Notify(topic);
  Bus().Notify(topic, std::any(7));
  // any_cast needs the exact stored type. A bare literal would be stored as const char*, and the
  // cast to std::string below would throw.
  Bus().Notify(topic, std::any(std::string("page")));
  ASSERT_EQ(l.got.size(), 3u);
  EXPECT_FALSE(l.got[0].has_value());
  EXPECT_EQ(std::any_cast<int>(l.got[1]), 7);
  EXPECT_EQ(std::any_cast<std::string>(l.got[2]), "page");
}

TEST_F(ObserverTest, AddingToTheTopicSetDirectlySubscribes) {
  const auto topic = Topic("t");
  Listener l;
  // The call returns the bus's live list, not a copy; with a copy the new entry would be lost and
  // the count would stay 0.
  Bus().CreateListObserverForTopic(topic).push_back(CallBack::Of(&l, &Listener::OnEvent));
  Bus().Notify(topic);
  EXPECT_EQ(l.calls, 1);
}

// Changes the subscriptions of the topic it hears.
struct Meddler {
  std::string topic;
  Listener* victim = nullptr;
  Listener* newcomer = nullptr;
  int calls = 0;
  void OnEvent(std::any) {
    ++calls;
    // All three changes hit the list that is being walked at this moment: an entry still to come
    // goes, a new one is added, and the running entry removes itself.
    Bus().RemoveObserver(topic, CallBack::Of(victim, &Listener::OnEvent));
    Bus().AddObserver(topic, CallBack::Of(newcomer, &Listener::OnEvent));
    Bus().RemoveObserver(topic, CallBack::Of(this, &Meddler::OnEvent));  // itself
  }
};

TEST_F(ObserverTest, SubscribingAndUnsubscribingDuringNotifyIsSafe) {
  const auto topic = Topic("t");
  Listener before, victim, newcomer;
  Meddler meddler{topic, &victim, &newcomer};
  // Callbacks run in the order they were added, so the meddler acts after before has been called
  // and ahead of victim. Changing this order changes the counts expected below.
  Bus().AddObserver(topic, CallBack::Of(&before, &Listener::OnEvent));
  Bus().AddObserver(topic, CallBack::Of(&meddler, &Meddler::OnEvent));
  Bus().AddObserver(topic, CallBack::Of(&victim, &Listener::OnEvent));
  Bus().Notify(topic);
  EXPECT_EQ(before.calls, 1);
  EXPECT_EQ(meddler.calls, 1);
  EXPECT_EQ(victim.calls, 0);    // removed before its turn
  EXPECT_EQ(newcomer.calls, 0);  // joins from the next notification
  // By now only before and newcomer are subscribed, so the meddler's count stays at 1.
  Bus().Notify(topic);
  EXPECT_EQ(before.calls, 2);
  EXPECT_EQ(meddler.calls, 1);
  EXPECT_EQ(newcomer.calls, 1);
}

TEST_F(ObserverTest, NotifyFromInsideACallbackReachesBothTopics) {
  const auto outer = Topic("outer"), inner = Topic("inner");
  Listener innerListener, lastOuter;
  int nested = 0;
  CallBack relay = [&](std::any) {
    // The increment runs even when the comparison fails, and that ends the recursion. Level one
    // sets nested to 1 and level two to 2, each notifying inner and then outer. Level three sets
    // it to 3 and notifies neither. Inner is thus reached twice, while lastOuter is called once by
    // each of the three walks as they unwind.
    if (nested++ < 2) Bus().Notify(inner);
    if (nested < 3) Bus().Notify(outer);  // the same topic again, one level deeper
  };
  Bus().AddObserver(inner, CallBack::Of(&innerListener, &Listener::OnEvent));
  Bus().AddObserver(outer, relay);
  Bus().AddObserver(outer, CallBack::Of(&lastOuter, &Listener::OnEvent));
  Bus().Notify(outer);
  EXPECT_EQ(innerListener.calls, 2);
  EXPECT_EQ(lastOuter.calls, 3);  // every level's walk went on after its nested one
}

TEST_F(ObserverTest, ErrorInACallbackLeavesNotifyAndReachesTheNotifier) {
  const auto topic = Topic("t");
  Listener first, last;
  Bus().AddObserver(topic, CallBack::Of(&first, &Listener::OnEvent));
  // Kept in a variable because the same callback is needed again for the removal; a second lambda
  // with the same body would not equal it.
  CallBack thrower = [](std::any) { throw std::runtime_error("listener broke"); };
  Bus().AddObserver(topic, thrower);
  Bus().AddObserver(topic, CallBack::Of(&last, &Listener::OnEvent));
  // The exception passes through Notify to its caller and ends the walk, so listeners added after
  // the thrower miss this notification.
  EXPECT_THROW(Bus().Notify(topic), std::runtime_error);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(last.calls, 0);
  Bus().RemoveObserver(topic, thrower);
  // A walk cut short by an exception must leave the bus usable: the removal has taken effect and
  // last gets its first call.
  Bus().Notify(topic);
  EXPECT_EQ(last.calls, 1);
}

// A scene component that listens while it lives.
class ListeningComponent : public engine::Component {
 public:
  std::string topic;
  // The counter lives in the test, so it can still be read after the component is gone.
  int* calls = nullptr;
  // There is no matching unsubscribe. The test depends on the bus itself noticing that the
  // component has been destroyed.
  void Subscribe() { Observer::Instance().AddObserver(topic, CallBack::Of(this, &ListeningComponent::OnEvent)); }
  void OnEvent(std::any) { ++*calls; }
};

TEST_F(ObserverTest, DestroyedListenerIsNeverCalled) {
  const auto topic = Topic("t");
  int calls = 0, survivorCalls = 0;
  {
    engine::Engine& engine = engine_;
    auto go = engine::GameObject::Create("listener");
    auto l = go->AddComponent<ListeningComponent>();
    l->topic = topic;
    l->calls = &calls;
    l->Subscribe();
    auto survivor = engine::GameObject::Create("survivor")->AddComponent<ListeningComponent>();
    survivor->topic = topic;
    survivor->calls = &survivorCalls;
    survivor->Subscribe();
    Bus().Notify(topic);
    EXPECT_EQ(calls, 1);
    engine::Destroy(go);
    // The frame gives the requested destruction time to be carried out before the topic is
    // notified again.
    engine.Frame();
    Bus().Notify(topic);
    EXPECT_EQ(calls, 1);
    // Passing over the dead entry must not cost its neighbour a call, so the survivor has heard
    // both notifications.
    EXPECT_EQ(survivorCalls, 2);
    EXPECT_EQ(Bus().CreateListObserverForTopic(topic).size(), 1u);  // the dead entry is dropped
  }
}

}  // namespace
