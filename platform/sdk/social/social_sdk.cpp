/*
 * Simulates the start-up of a social SDK and its hide and show events. Init stores both callbacks,
 * and Answer completes it, either from a timed delivery or from the script.
 */
#include "platform/sdk/social/social_sdk.h"

#include <utility>

#include "platform/engine/core/engine.h"

namespace sdk {

namespace {

struct SocialSdkModule : engine::EngineModule {
  SocialSdk sdk;
  void OnFrameStart() override { sdk.Pump(); }
};

}  // namespace

SocialSdk& SocialSdk::Get() { return engine::Engine::Current().Module<SocialSdkModule>().sdk; }

void SocialSdk::Init(std::function<void()> onInit, std::function<void(bool)> onHide) {
  ++inits_;
  onInit_ = std::move(onInit);
  onHide_ = std::move(onHide);
  if (!scripted_) deliveries_.After(initSeconds, [this] { Answer(true); });
}

void SocialSdk::Answer(bool succeeded) {
  initialized_ = initialized_ || succeeded;
  // The callback is detached before it runs, so it fires once per Init and may itself call Init
  // again. It runs on failure too, without being told the result.
  auto callback = std::move(onInit_);
  onInit_ = nullptr;
  if (callback) callback();
}

ScriptedSocial& SocialSdk::Script() {
  if (!scripted_) {
    scripted_ = true;
    deliveries_.Clear();
  }
  return script_;
}

ScriptedSocial& ScriptedSocial::Initialized(bool succeeded) {
  sdk_.Answer(succeeded);
  return *this;
}

ScriptedSocial& ScriptedSocial::HideGame() {
  // The flag says whether the game is visible: false on hiding, true on showing.
  if (sdk_.onHide_) sdk_.onHide_(false);
  return *this;
}

ScriptedSocial& ScriptedSocial::ShowGame() {
  if (sdk_.onHide_) sdk_.onHide_(true);
  return *this;
}

}  // namespace sdk
