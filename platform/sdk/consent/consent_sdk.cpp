/*
 * Simulates a consent flow in two steps, an information update and then a form, each with one
 * pending callback. In automatic mode the answers are queued in deliveries_ and raised by the
 * module's frame hook; in scripted mode ScriptedConsent gives them directly. Both modes end in
 * AnswerUpdate and AnswerForm, which change the status and the ads flag before running the
 * callback. Consent strings are written both to stored_ and to the shared preferences.
 */
#include "platform/sdk/consent/consent_sdk.h"

#include <utility>

#include "platform/engine/core/engine.h"
#include "platform/sdk/shared_prefs/shared_prefs_android.h"

namespace sdk {

namespace {

struct ConsentSdkModule : engine::EngineModule {
  ConsentSdk sdk;
  void OnFrameStart() override { sdk.Pump(); }
};

constexpr int kFormErrorCode = 2;

}  // namespace

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "unknown";
    case ConsentStatus::Required:
      return "required";
    case ConsentStatus::NotRequired:
      return "not required";
    case ConsentStatus::Obtained:
      return "obtained";
  }
  return "unknown";
}

const char* ConsentOutcomeName(ConsentOutcome outcome) {
  switch (outcome) {
    case ConsentOutcome::Granted:
      return "granted";
    case ConsentOutcome::Refused:
      return "refused";
    case ConsentOutcome::FormError:
      return "form-error";
    case ConsentOutcome::None:
      return "none";
  }
  return "granted";
}

// Compares against ConsentOutcomeName, so the spellings live in one place. The match is exact, and
// an unknown name gives none.
std::optional<ConsentOutcome> ConsentOutcomeNamed(const std::string& name) {
  for (auto o : {ConsentOutcome::Granted, ConsentOutcome::Refused, ConsentOutcome::FormError, ConsentOutcome::None})
    if (name == ConsentOutcomeName(o)) return o;
  return std::nullopt;
}

ConsentSdk& ConsentSdk::Get() { return engine::Engine::Current().Module<ConsentSdkModule>().sdk; }

// Unlike Get, this never creates the module, and it copes with there being no current engine.
ConsentSdk* ConsentSdk::Find() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  auto* module = engine::Engine::Current().FindModule<ConsentSdkModule>();
  return module ? &module->sdk : nullptr;
}

void ConsentSdk::Reset() {
  ++resets_;
  // Only keys this SDK wrote are removed; other shared preferences stay. This must come before
  // stored_ is cleared, since that map is the list of keys.
  for (const auto& [key, value] : stored_) SharedPrefsAndroid::Get().Remove(key);
  stored_.clear();
  status_ = ConsentStatus::Unknown;
  canRequestAds_ = false;
}

void ConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) {
  updates_.push_back(parameters);
  // There is one slot, so a second request made before the answer replaces the first callback.
  pendingUpdate_ = std::move(onUpdated);
  if (scripted_) return;
  // Decided at request time: a later SetOutcome doesn't change this answer. Consent already
  // obtained needs no form.
  const bool formRequired = outcome_ != ConsentOutcome::None && status_ != ConsentStatus::Obtained;
  deliveries_.After(updateSeconds, [this, formRequired] { AnswerUpdate(std::nullopt, formRequired); });
}

void ConsentSdk::AnswerUpdate(const std::optional<FormError>& error, bool formRequired) {
  // The slot is emptied before the callback runs, so the callback can start a new request without
  // having it wiped afterwards.
  auto callback = std::move(pendingUpdate_);
  pendingUpdate_ = nullptr;
  if (!callback) return;
  // An error leaves the status and the ads flag as they were. On success, an Unknown status with a
  // form required becomes Required and ads stay off; an Obtained status with no form required
  // stays Obtained and ads are on.
  if (!error) {
    if (formRequired)
      status_ = ConsentStatus::Required;
    else if (status_ != ConsentStatus::Obtained)
      status_ = ConsentStatus::NotRequired;
    canRequestAds_ = status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
  }
  callback(error);
}

void ConsentSdk::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
  pendingDismissal_ = std::move(onDismissed);
  if (status_ == ConsentStatus::Required) {
    ++formsShown_;
    formShowing_ = true;
    if (!scripted_) deliveries_.After(formSeconds, [this] { SimulateForm(); });
    return;
  }
  if (scripted_) return;
  if (status_ == ConsentStatus::Unknown) {
    // A zero delay still waits for a later frame, so the caller never gets its callback from
    // inside this call.
    deliveries_.After(0, [this] {
      AnswerForm(FormError{kFormErrorCode, "Consent information has not been updated"}, std::nullopt, false);
    });
    return;
  }
  const bool canRequest = canRequestAds_;
  deliveries_.After(0, [this, canRequest] { AnswerForm(std::nullopt, std::nullopt, canRequest); });
}

// Reads the outcome when the form is answered, so it can still be changed while the form shows. A
// refusal also lets ads be requested; only the stored string differs.
void ConsentSdk::SimulateForm() {
  switch (outcome_) {
    case ConsentOutcome::Granted:
      AnswerForm(std::nullopt, std::string(kGrantedString), true);
      return;
    case ConsentOutcome::Refused:
      AnswerForm(std::nullopt, std::string(kRefusedString), true);
      return;
    case ConsentOutcome::FormError:
      AnswerForm(FormError{kFormErrorCode, "The consent form could not be loaded"}, std::nullopt, false);
      return;
    case ConsentOutcome::None:
      AnswerForm(std::nullopt, std::nullopt, true);
      return;
  }
}

void ConsentSdk::AnswerForm(const std::optional<FormError>& error, const std::optional<std::string>& stored,
                            bool canRequest) {
  auto callback = std::move(pendingDismissal_);
  pendingDismissal_ = nullptr;
  // With no callback waiting, the answer is dropped before it changes anything.
  if (!callback) return;
  // Tells a real form from an answer given without one: only the former moves the status to
  // Obtained, so NotRequired stays NotRequired. After an error the status stays Required, and the
  // form can be shown again.
  const bool wasShowing = formShowing_;
  formShowing_ = false;
  if (!error) {
    if (stored) Store(kAdditionalConsentKey, *stored);
    if (wasShowing) status_ = ConsentStatus::Obtained;
    canRequestAds_ = canRequest;
  }
  callback(error);
}

std::string ConsentSdk::StoredString(const std::string& key, const std::string& fallback) const {
  // Looks only at what this SDK object stored, not at the shared preferences.
  auto it = stored_.find(key);
  return it == stored_.end() ? fallback : it->second;
}

// The strings go to the app's shared preferences too, where the game's native reader finds them.
void ConsentSdk::Store(const std::string& key, const std::string& value) {
  stored_[key] = value;
  SharedPrefsAndroid::Get().PutString(key, value);
}

void ConsentSdk::SetStoredConsent(const std::string& additionalConsent) {
  Store(kAdditionalConsentKey, additionalConsent);
  status_ = ConsentStatus::Obtained;
  canRequestAds_ = true;
}

ScriptedConsent& ConsentSdk::Script() {
  // Only the first call switches modes. It discards queued automatic answers but keeps the pending
  // callbacks, which the script can then answer.
  if (!scripted_) {
    scripted_ = true;
    deliveries_.Clear();
  }
  return script_;
}

// ---- scripted answers ----

ScriptedConsent& ScriptedConsent::UpdateSucceeded(bool formRequired) {
  // The update callback runs before this returns. If it asks for the form, a chained FormDismissed
  // finds that dismissal already pending.
  sdk_.AnswerUpdate(std::nullopt, formRequired);
  return *this;
}

ScriptedConsent& ScriptedConsent::UpdateFailed(std::string message) {
  // The false has no effect here, because AnswerUpdate ignores it when there is an error.
  sdk_.AnswerUpdate(FormError{kFormErrorCode, std::move(message)}, false);
  return *this;
}

ScriptedConsent& ScriptedConsent::FormDismissed(std::optional<std::string> additionalConsent, bool canRequestAds) {
  sdk_.AnswerForm(std::nullopt, additionalConsent, canRequestAds);
  return *this;
}

ScriptedConsent& ScriptedConsent::FormFailed(std::string message) {
  sdk_.AnswerForm(FormError{kFormErrorCode, std::move(message)}, std::nullopt, false);
  return *this;
}


}  // namespace sdk
