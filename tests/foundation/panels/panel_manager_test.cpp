// The panel registry: registering, showing (also from a template), hiding and the
// automatic unregistering, and the one way the screens reach it.
#include "foundation/panels/panel_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/resources/resources.h"
#include "platform/engine/scene/scene_manager.h"
#include "screens/base_panel.h"
#include "tests/support/log_watch.h"

namespace {

using engine::LogLevel;
using engine::Ref;

// This type and RatePanel declare no PanelPrefab, so showing one while its type is unregistered
// finds no template to build and ends in the "has no valid attribute" error.
struct ShopPanel : engine::Component {};
struct RatePanel : engine::Component {};
// The path is given without its leading folder: the test below adds this template as
// "Prefabs/Popups/Made". The second value is the name of the scene object the new panel goes
// under.
struct MadePanel : engine::Component {
  static UIPanelPrefabAttr PanelPrefab() { return {"Popups/Made", "PopupAnchor"}; }
};
// Names a path under which no test adds a template, which drives the failed load. The anchor is
// left out.
struct MissingPanel : engine::Component {
  static UIPanelPrefabAttr PanelPrefab() { return {"Popups/Missing"}; }
};
// The panel is its own show/hide component. The overrides just count and leave the object's active
// state alone, so a test can tell a delegated call from one where the registry acts itself.
struct Animated : ShowHidePanel {
  int shows = 0, hides = 0;
  void Show() override { ++shows; }
  void Hide() override { ++hides; }
};

class Registry : public ::testing::Test {
 protected:
  // The object is created active and at the scene root. Nothing here registers the panel, so a
  // test that needs an entry calls Register itself.
  template <class T>
  Ref<T> Make(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<T>();
  }
  bool Warned(const std::string& text) { return engine_.log().Contains(LogLevel::Warning, text); }
  bool Erred(const std::string& text) { return ErrorLogged(engine_.log(), text); }
  engine::Engine engine_;
};

// The lookup goes by type among registered panels, so a live ShopPanel in the scene is not found
// and stays active.
TEST_F(Registry, HidingAnUnregisteredTypeWarnsAndChangesNothing) {
  auto panel = Make<ShopPanel>("Shop");
  PanelManager::Hide<ShopPanel>(false);
  EXPECT_TRUE(Warned("Panel " + foundation::TypeName<ShopPanel>() + " is not registered"));
  EXPECT_TRUE(panel->gameObject().activeSelf());
  // The registry came into being on first use and survives scene loads.
  auto made = engine::GameObject::Find("PanelManager");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->scene(), engine::Engine::kDontDestroyScene);
}

// Entries are keyed by type, so two ShopPanels compete for one slot. Without a group the first
// keeps it; the same call with a group hands it to the second.
TEST_F(Registry, ASecondRegistrationReplacesTheFirstOnlyWithAGroup) {
  auto first = Make<ShopPanel>("Shop1");
  auto second = Make<ShopPanel>("Shop2");
  PanelManager::Register(first, false);
  PanelManager::Register(second, false);
  EXPECT_TRUE(PanelManager::Show<ShopPanel>() == first);
  PanelManager::Register(second, false, "Popups");
  EXPECT_TRUE(PanelManager::Show<ShopPanel>() == second);
  // The group name is kept in lower case: "Popups" is stored as "popups".
  EXPECT_EQ(PanelManager::Instance()->panels.at(typeid(ShopPanel)).Group, "popups");
}

// Since the entry is keyed by type, a dying panel must remove it only if the entry is its own.
// Otherwise the end of a refused or replaced panel would drop the one that is still in use.
TEST_F(Registry, ThePanelWhoseRegistrationWasRefusedLeavesTheFirstRegisteredWhenItGoes) {
  auto first = Make<ShopPanel>("Shop1");
  auto second = Make<ShopPanel>("Shop2");
  PanelManager::Register(first, false);
  PanelManager::Register(second, false);  // kept out: the type is taken
  engine::Destroy(second->gameObject().Self());
  // Destruction and the unregistering that follows it take effect in the frame, so the entry can
  // be checked only after it.
  engine_.Frame();
  ASSERT_TRUE(PanelManager::Instance()->panels.count(typeid(ShopPanel)));
  EXPECT_TRUE(PanelManager::Show<ShopPanel>() == first);
  // Replaced under a group, the first panel's going leaves the second registered too.
  auto third = Make<ShopPanel>("Shop3");
  PanelManager::Register(third, false, "Popups");
  engine::Destroy(first->gameObject().Self());
  engine_.Frame();
  EXPECT_TRUE(PanelManager::Show<ShopPanel>() == third);
}

TEST_F(Registry, ShowActivatesAndDrawsOnTopHideDeactivatesOrDestroys) {
  auto parent = engine::GameObject::Create("Root");
  auto a = engine::GameObject::Create("Rate", &parent->transform())->AddComponent<RatePanel>();
  engine::GameObject::Create("Other", &parent->transform());
  // Deactivated first, so that the active state seen later must come from Show.
  a->gameObject().SetActive(false);
  PanelManager::Register(a, false);
  PanelManager::Show<RatePanel>();
  EXPECT_TRUE(a->gameObject().activeSelf());
  // The panel was the first of two children, at index 0. Show moves it to the last place, index 1,
  // so that it draws over its sibling.
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  PanelManager::Hide(*a, false);
  EXPECT_FALSE(a->gameObject().activeSelf());
  // Hiding without destroying takes the panel off the showing list but keeps its registration,
  // which the next Hide by type relies on.
  EXPECT_TRUE(PanelManager::Instance()->showingPanels.empty());
  PanelManager::Hide<RatePanel>(true);
  engine_.Frame();
  EXPECT_FALSE(a);
  EXPECT_FALSE(PanelManager::Instance()->panels.count(typeid(RatePanel)));
  // The warning shows that an Unregister also ran when the entry was already gone; that second run
  // changes nothing else.
  EXPECT_TRUE(Warned("no item to Unregister " + foundation::TypeName<RatePanel>()));
}

// Once the entry is dropped, Show turns to the template route. RatePanel declares none, so the
// result is an empty reference and a logged error.
TEST_F(Registry, ADestroyedPanelIsForgottenBothWays) {
  ExpectLogError("has no valid attribute.");  // the forgotten panel is looked for as a template
  auto a = Make<RatePanel>("Rate");
  PanelManager::Register(a, false);
  engine::Destroy(a->gameObject().Self());
  engine_.Frame();  // its auto-unregister runs
  EXPECT_FALSE(PanelManager::Instance()->panels.count(typeid(RatePanel)));
  EXPECT_FALSE(PanelManager::Show<RatePanel>());
}

TEST_F(Registry, APanelWithAShowHideComponentShowsAndHidesItself) {
  auto a = Make<Animated>("Animated");
  PanelManager::Register(a, false);
  PanelManager::Show<Animated>();
  // The argument asks for destruction, but a panel with its own Hide gets that call instead, so
  // the object outlives the next frame.
  PanelManager::Hide<Animated>(true);
  EXPECT_EQ(a->shows, 1);
  EXPECT_EQ(a->hides, 1);
  engine_.Frame();
  EXPECT_TRUE(a);  // not destroyed
}

TEST_F(Registry, UnregisteredTypesAreMadeFromTheirTemplateUnderTheirAnchor) {
  engine::Resources::Get().AddPrefab("Prefabs/Popups/Made", [](engine::Transform* parent) {
    auto o = engine::GameObject::Create("Made", parent);
    // A height other than zero shows that placing the copy under the anchor keeps the template's
    // local position.
    o->transform().SetLocalPosition({0.f, 5.f, 0.f});
    o->AddComponent<MadePanel>();
    return o;
  });
  auto anchor = engine::GameObject::Create("PopupAnchor");
  // The template sets no layer, so the 5 found on the shown panel must have been taken from the
  // anchor.
  anchor->SetLayer(5);
  auto shown = PanelManager::Show<MadePanel>();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->transform().parent() == &anchor->transform());
  EXPECT_EQ(shown->transform().localPosition(), glm::vec3(0.f, 5.f, 0.f));
  EXPECT_EQ(shown->gameObject().layer(), 5);
  EXPECT_TRUE(PanelManager::Show<MadePanel>() == shown);  // registered now

  // Two different failures, both giving an empty reference: MissingPanel names a template that
  // cannot be loaded, while ShopPanel names none at all.
  EXPECT_FALSE(PanelManager::Show<MissingPanel>());
  EXPECT_TRUE(Erred("cannot load Popups/Missing"));
  EXPECT_FALSE(PanelManager::Show<ShopPanel>());
  EXPECT_TRUE(Erred("Panel " + foundation::TypeName<ShopPanel>() + " has no valid attribute."));

  Ref<MadePanel> later;
  // Destroys the first copy and its registration, so that ShowAsync has to build a new one instead
  // of finding the old. Its result arrives through the callback, within two frames.
  PanelManager::Hide<MadePanel>(true);
  engine_.Frame();
  PanelManager::ShowAsync<MadePanel>([&](Ref<MadePanel> p) { later = p; });
  engine_.RunFrames(2);
  EXPECT_TRUE(later);
}

// HidePanel goes through the registry too. This panel was never registered, so the call ends in
// the warning and the panel stays visible.
TEST_F(Registry, AScreensHidePanelOnlyWarnsThatItIsNotRegistered) {
  auto panel = Make<BasePanel>("Panel");
  panel->HidePanel();
  EXPECT_TRUE(Warned("Panel BasePanel is not registered"));
  EXPECT_TRUE(panel->gameObject().activeSelf());
}

}  // namespace
