#pragma once
// Stand-in for the social SDK, of which the game uses only the start: initialisation
// with its init callback and its hide callback (the SDK hides the game while its own
// screens are up, and shows it again), and the app-activation report.
//
// Simulated, it starts on a later frame and never hides the game. In scripted mode the
// test raises each answer:
//   social.Script().Initialized().HideGame().ShowGame();
#include <functional>

#include "platform/sdk/common/deliveries.h"

namespace sdk {

class SocialSdk;

class ScriptedSocial {
 public:
  explicit ScriptedSocial(SocialSdk& sdk) : sdk_(sdk) {}
  // Answers the pending initialisation (it may fail).
  ScriptedSocial& Initialized(bool succeeded = true);
  ScriptedSocial& HideGame();
  ScriptedSocial& ShowGame();

 private:
  SocialSdk& sdk_;
};

class SocialSdk {
 public:
  static SocialSdk& Get();

  SocialSdk() = default;
  SocialSdk(const SocialSdk&) = delete;
  SocialSdk& operator=(const SocialSdk&) = delete;

  bool IsInitialized() const { return initialized_; }
  // `onInit` runs once the SDK has answered (IsInitialized tells whether it started);
  // `onHide` runs with false when the SDK hides the game and true when it shows it again.
  void Init(std::function<void()> onInit, std::function<void(bool isGameShown)> onHide);
  void ActivateApp() { ++activations_; }

  double initSeconds = 0.3;
  ScriptedSocial& Script();
  bool scripted() const { return scripted_; }

  int initCount() const { return inits_; }
  int activations() const { return activations_; }

  void Pump() { deliveries_.Pump(); }

 private:
  friend class ScriptedSocial;
  void Answer(bool succeeded);

  bool initialized_ = false;
  std::function<void()> onInit_;
  std::function<void(bool)> onHide_;
  bool scripted_ = false;
  ScriptedSocial script_{*this};
  Deliveries deliveries_{"social SDK delivery"};
  int inits_ = 0;
  int activations_ = 0;
};

}  // namespace sdk
