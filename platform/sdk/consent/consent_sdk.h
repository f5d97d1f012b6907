#pragma once
// Stand-in for the consent SDK: the stored consent information and its reset, the
// update (with the under-age tag), "consent form required", loading and showing the form
// with its dismissal or error, "ads may be requested", and the IAB strings the form
// stores in the platform's shared preferences ("IABTCF_AddtlConsent").
//
// The simulated user answers the form with the outcome set (granted by default): a grant
// stores an additional-consent string that consents to the mediation vendor, a refusal
// one that only discloses it, a form error stores nothing, and "none" needs no form.
// Answers come on the main thread at the start of a later frame, on real time.
//
// Tests switch it to scripted mode with Script(): then each answer waits for the test:
//   consent.Script().UpdateSucceeded().FormDismissed("2~2878~dv.");
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/common/deliveries.h"

namespace sdk {

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  int code = 0;
  std::string message;
};

using ConsentCallback = std::function<void(const std::optional<FormError>&)>;

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
const char* ConsentStatusName(ConsentStatus status);

// What the simulated user does: grants, refuses, the form fails, or no form is needed.
enum class ConsentOutcome { Granted, Refused, FormError, None };
const char* ConsentOutcomeName(ConsentOutcome outcome);  // "granted", "refused", "form-error", "none"
std::optional<ConsentOutcome> ConsentOutcomeNamed(const std::string& name);

class ConsentSdk;

// Answers the SDK's pending calls by hand (scripted mode), at once, on the calling thread.
class ScriptedConsent {
 public:
  explicit ScriptedConsent(ConsentSdk& sdk) : sdk_(sdk) {}
  // The pending update succeeds; the form is then required or not.
  ScriptedConsent& UpdateSucceeded(bool formRequired = true);
  ScriptedConsent& UpdateFailed(std::string message = "Consent information could not be updated");
  // The pending form is dismissed: the string is stored (none: nothing stored) and ads
  // may or may not be requested.
  ScriptedConsent& FormDismissed(std::optional<std::string> additionalConsent, bool canRequestAds = true);
  ScriptedConsent& FormFailed(std::string message = "The consent form could not be shown");

 private:
  ConsentSdk& sdk_;
};

class ConsentSdk {
 public:
  static constexpr const char* kAdditionalConsentKey = "IABTCF_AddtlConsent";
  // What the simulated user's choices store.
  static constexpr const char* kGrantedString = "2~2878.1301.2506~dv.89.1412";
  static constexpr const char* kRefusedString = "2~~dv.2878.89.1301.1412";

  // The current engine's SDK (one per engine; made on first use), or none when none was made.
  static ConsentSdk& Get();
  static ConsentSdk* Find();

  ConsentSdk() = default;
  ConsentSdk(const ConsentSdk&) = delete;
  ConsentSdk& operator=(const ConsentSdk&) = delete;

  // ---- consent information ----
  // Forgets the stored consent and the stored strings.
  void Reset();
  // Answers on a later frame with no error, or the error.
  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCallback onUpdated);
  ConsentStatus consentStatus() const { return status_; }
  bool IsConsentFormRequired() const { return status_ == ConsentStatus::Required; }
  // Ads may be requested: consent was obtained or is not required.
  bool CanRequestAds() const { return canRequestAds_; }

  // ---- the form ----
  // Shows the form when one is required; the callback runs when it is dismissed or fails,
  // and on a later frame without showing anything when no form is required.
  void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed);
  bool formShowing() const { return formShowing_; }

  // ---- the platform's shared preferences, as the SDK writes them ----
  std::string StoredString(const std::string& key, const std::string& fallback) const;
  bool HasStoredString(const std::string& key) const { return stored_.count(key) > 0; }
  // What an earlier run's form stored (a returning player).
  void SetStoredConsent(const std::string& additionalConsent);

  // ---- behaviour ----
  void SetOutcome(ConsentOutcome outcome) { outcome_ = outcome; }
  ConsentOutcome outcome() const { return outcome_; }
  double updateSeconds = 0.3;  // update → answer
  double formSeconds = 2.0;    // form shown → the user's answer
  ScriptedConsent& Script();
  bool scripted() const { return scripted_; }

  // ---- record ----
  int resetCount() const { return resets_; }
  int updateCount() const { return static_cast<int>(updates_.size()); }
  const std::vector<ConsentRequestParameters>& updates() const { return updates_; }
  int formsShown() const { return formsShown_; }
  bool updatePending() const { return static_cast<bool>(pendingUpdate_); }
  bool dismissalPending() const { return static_cast<bool>(pendingDismissal_); }

  void Pump() { deliveries_.Pump(); }

 private:
  friend class ScriptedConsent;
  void AnswerUpdate(const std::optional<FormError>& error, bool formRequired);
  void AnswerForm(const std::optional<FormError>& error, const std::optional<std::string>& stored, bool canRequest);
  void SimulateForm();

  void Store(const std::string& key, const std::string& value);

  std::map<std::string, std::string> stored_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool canRequestAds_ = false;
  bool formShowing_ = false;
  ConsentCallback pendingUpdate_;
  ConsentCallback pendingDismissal_;

  ConsentOutcome outcome_ = ConsentOutcome::Granted;
  bool scripted_ = false;
  ScriptedConsent script_{*this};
  Deliveries deliveries_{"consent SDK delivery"};

  int resets_ = 0;
  std::vector<ConsentRequestParameters> updates_;
  int formsShown_ = 0;
};

}  // namespace sdk
