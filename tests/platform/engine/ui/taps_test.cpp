// Buttons and taps: who receives a tap at a point.
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/platform/engine/ui/ui_fixture.h"
#include "tests/support/log_watch.h"

namespace engine::testing {
namespace {

using Strings = std::vector<std::string>;

class TapTest : public UiFixture {};

// A listener that throws is logged and does not stop the ones after it. "Start" comes first
// because MakeButton adds its own listener before the test adds any.
TEST_F(TapTest, ListenersRunInOrderAndCanBeRemoved) {
  auto button = MakeButton("Start", root());
  button->onClick.AddListener([this] { clicks.push_back("second"); });
  button->onClick.AddListener([] { throw std::runtime_error("broken listener"); });
  button->onClick.AddListener([this] { clicks.push_back("fourth"); });
  Tap({540, 960});
  EXPECT_EQ(clicks, (Strings{"Start", "second", "fourth"}));
  EXPECT_TRUE(ErrorLogged(engine.log(), "broken listener"));

  // This drops MakeButton's listener too, so the second tap leaves the count at 3.
  button->onClick.RemoveAllListeners();
  Tap({540, 960});
  EXPECT_EQ(clicks.size(), 3u);
}

// TapAt only queues the tap; the next frame delivers it, and the frame after that must not deliver
// it again.
TEST_F(TapTest, TapsArriveAtTheStartOfTheNextFrame) {
  MakeButton("Start", root());
  input().TapAt(540, 960);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(input().pendingFrames(), 1u);
  engine.Frame();
  EXPECT_EQ(clicks, Strings{"Start"});
  engine.Frame();
  EXPECT_EQ(clicks.size(), 1u);
}

// Both buttons share the same place and size, and the later sibling is on top. Turning off
// interactable silences its listeners but does not let the tap fall through to the button below.
TEST_F(TapTest, NonInteractableButtonSwallowsTheTap) {
  MakeButton("Below", root());
  auto button = MakeButton("Start", root());
  button->interactable = false;
  Tap({540, 960});
  EXPECT_TRUE(clicks.empty());
  // The tap record still names the button as clicked, so it tells who received the click, not
  // whether a listener ran.
  EXPECT_EQ(input().taps().back().clicked, "Canvas/Start");

  button->interactable = true;
  Tap({540, 960});
  EXPECT_EQ(clicks, Strings{"Start"});
}

TEST_F(TapTest, CoveredButtonDoesNothing) {
  MakeButton("Start", root());
  auto popup = Element("Popup", root(), {0, 0}, {1080, 1920});  // drawn later: on top
  Tap({540, 960});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(input().taps().back().hit, "Canvas/Popup");
  // Neither the popup nor its parents handle clicks, so the record has a hit but an empty clicked
  // path. The button is a sibling, so the click never climbs to it.
  EXPECT_EQ(input().taps().back().clicked, "");

  // Outside the cover, and once it is gone, the button acts.
  popup->GetComponent<RectTransform>()->sizeDelta = {1080, 600};
  Tap({540, 1400});
  popup->SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, Strings{"Start"});
}

// One arrangement of two full-screen canvases; covered is the expected outcome, true when the
// overlay keeps the tap from the button.
struct CoverCase {
  int overlayOrder;
  bool overlayFirstInHierarchy;
  bool covered;
};

class CanvasOrder : public UiFixture, public ::testing::WithParamInterface<CoverCase> {};

// The sorting order decides first and the hierarchy breaks ties. An overlay at 5 covers though it
// comes first, one at -1 does not though it comes later, and at 0 it ties with the main canvas, so
// the later one wins.
TEST_P(CanvasOrder, CanvasesCoverInSortingThenHierarchyOrder) {
  const CoverCase& c = GetParam();
  // Both start as the fixture's canvas, then one is replaced by the new canvas. That one is
  // created second, so it is the later in the hierarchy whichever role it takes.
  Ref<Canvas> overlay = canvas, main = canvas;
  auto other = GameObject::Create("Other")->AddComponent<Canvas>();
  (c.overlayFirstInHierarchy ? main : overlay) = other;
  overlay->sortingOrder = c.overlayOrder;
  Element("Cover", &overlay->transform(), {0, 0}, {1080, 1920});
  MakeButton("Start", &main->transform());
  Tap({540, 960});
  EXPECT_EQ(clicks.empty(), c.covered);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasOrder,
                         ::testing::Values(CoverCase{0, false, true}, CoverCase{0, true, false},
                                           CoverCase{5, true, true}, CoverCase{-1, false, false}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so a minus
                           // sign is spelled out: the last case becomes "later_orderMinus1".
                           const CoverCase& c = info.param;
                           return std::string(c.overlayFirstInHierarchy ? "first" : "later") + "_order" +
                                  (c.overlayOrder < 0 ? "Minus" + std::to_string(-c.overlayOrder)
                                                      : std::to_string(c.overlayOrder));
                         });

// A button must be out of reach both when it is inactive itself and when only its parent is. The
// panel has no image, so nothing is left to hit and the recorded path is empty.
TEST_F(TapTest, InactiveButtonDoesNothing) {
  auto panel = Element("Panel", root(), {0, 0}, {600, 600}, false);
  auto button = MakeButton("Start", &panel->transform());
  button->gameObject().SetActive(false);
  Tap({540, 960});
  button->gameObject().SetActive(true);
  panel->SetActive(false);
  Tap({540, 960});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(input().taps().back().hit, "");

  // A disabled button component does not act either.
  panel->SetActive(true);
  // Only the component is disabled here: the object and its image stay active, yet the click has
  // no effect.
  button->SetEnabled(false);
  Tap({540, 960});
  EXPECT_TRUE(clicks.empty());
}

// Two full-screen images lie over the button, one with raycastTarget off and one disabled, and
// neither may stop the tap. Both are later siblings, so either would be hit first if it still
// counted.
TEST_F(TapTest, TapPassesThroughNonRaycastGraphics) {
  auto button = MakeButton("Start", root());
  auto label = Element("Label", &button->transform(), {0, 0}, {300, 120}, false)->AddComponent<Text>();
  auto glow = Element("Glow", root(), {0, 0}, {1080, 1920})->GetComponent<Image>();
  glow->raycastTarget = false;
  auto hidden = Element("Hidden", root(), {0, 0}, {1080, 1920})->GetComponent<Image>();
  hidden->SetEnabled(false);
  Tap({540, 960});
  // The label is the topmost hit; its click goes up to the button.
  EXPECT_EQ(input().taps().back().hit, "Canvas/Start/Label");
  EXPECT_EQ(clicks, Strings{"Start"});

  // With the label out of the way the hit is the button itself, and the click still arrives: 2 in
  // all.
  label->raycastTarget = false;
  Tap({540, 960});
  EXPECT_EQ(input().taps().back().hit, "Canvas/Start");
  EXPECT_EQ(clicks.size(), 2u);
}

// The mask spans y 760 to 1160 on screen. The first button spans 1200 to 1320, so a tap at its
// very centre, 1260, must miss it although the button is active.
TEST_F(TapTest, MaskClipsTapsOutsideIt) {
  auto viewport = Element("Viewport", root(), {0, 0}, {400, 400});
  viewport->AddComponent<RectMask>();
  MakeButton("Outside", &viewport->transform(), {0, 300}, {300, 120});  // beyond the mask's top
  MakeButton("Inside", &viewport->transform(), {0, 0}, {300, 120});
  Tap({540, 1260});
  Tap({540, 960});
  EXPECT_EQ(clicks, Strings{"Inside"});
}

TEST_F(TapTest, TapPathTapsTheCentreOfThatObject) {
  auto home = Element("Home", root(), {0, 0}, {1080, 1920}, false);
  MakeButton("StartButton", &home->transform(), {200, -500});
  TapPath("Canvas/Home/StartButton");
  engine.Frame();
  EXPECT_EQ(clicks, Strings{"StartButton"});
  // The screen centre (540, 960) plus the button's offset (200, -500).
  EXPECT_EQ(input().taps().back().point, glm::vec2(740, 460));

  // An unknown path gives one warning and no click, rather than a failure.
  TapPath("Canvas/Home/Missing");
  engine.Frame();
  EXPECT_EQ(Warnings("Tap on 'Canvas/Home/Missing': no object at that path"), 1u);
  EXPECT_EQ(clicks.size(), 1u);
}

// Records which pointer steps reached it.
class PointerProbe : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
 public:
  Strings steps;
  // Sum of the deltas, to compare with the whole distance dragged.
  glm::vec2 dragged{0.f};
  void OnPointerDown(PointerEventData&) override { steps.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { steps.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { steps.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { steps.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    steps.push_back("drag");
    dragged += e.delta;
  }
  void OnEndDrag(PointerEventData&) override { steps.push_back("end"); }
};

// Two steps of 50 px pass the threshold at once. The begin step precedes the first drag, the
// release comes before the end step, and no click follows. The deltas add up to the full 100 px,
// so the movement that started the drag is not lost.
TEST_F(TapTest, DragBeyondTheThresholdIsNoClick) {
  auto probe = Element("Pad", root(), {0, 0}, {600, 600})->AddComponent<PointerProbe>();
  input().Drag({540, 960}, {640, 960}, 2);
  engine.RunFrames(3);
  EXPECT_EQ(probe->steps, (Strings{"down", "begin", "drag", "drag", "up", "end"}));
  EXPECT_EQ(probe->dragged, glm::vec2(100, 0));

  // The steps pile up across gestures, so the first drag's must go before the second is compared.
  probe->steps.clear();
  input().Drag({540, 960}, {545, 960}, 1);  // within 10 px: still a tap
  engine.RunFrames(2);
  EXPECT_EQ(probe->steps, (Strings{"down", "up", "click"}));
}

}  // namespace
}  // namespace engine::testing
