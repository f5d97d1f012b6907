#pragma once
// A fresh engine with one overlay canvas on a 1080 x 1920 screen, and builders for the
// elements the UI tests place on it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/ui.h"

namespace engine::testing {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    canvasObject = GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }

  UiInput& input() { return UiInput::Current(); }
  Transform* root() { return &canvasObject->transform(); }

  // An element with its pivot at `center` (anchored to the parent's centre).
  Ref<GameObject> Element(const std::string& name, Transform* parent, glm::vec2 center, glm::vec2 size,
                          bool withImage = true) {
    auto o = CreateUiObject(name, parent);
    auto rect = o->GetComponent<RectTransform>();
    rect->anchoredPosition = center;
    rect->sizeDelta = size;
    if (withImage) o->AddComponent<Image>();
    return o;
  }

  // A button at `center` that appends its name to `clicks` when it acts.
  Ref<Button> MakeButton(const std::string& name, Transform* parent, glm::vec2 center = {0.f, 0.f},
                         glm::vec2 size = {300.f, 120.f}) {
    auto button = Element(name, parent, center, size)->AddComponent<Button>();
    button->onClick.AddListener([this, name] { clicks.push_back(name); });
    return button;
  }

  // Screen point of an element's centre.
  glm::vec2 CenterOf(const Ref<GameObject>& o) { return o->GetComponent<RectTransform>()->screenCenter(); }

  void Tap(glm::vec2 point) {
    input().TapAt(point);
    engine.Frame();
  }

  size_t Warnings(const std::string& text) {
    size_t n = 0;
    for (const auto& e : engine.log().entries())
      if (e.level == LogLevel::Warning && e.message.find(text) != std::string::npos) ++n;
    return n;
  }

  Engine engine;
  Ref<GameObject> canvasObject;
  Ref<Canvas> canvas;
  std::vector<std::string> clicks;
};

}  // namespace engine::testing
