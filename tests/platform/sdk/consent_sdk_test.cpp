// The consent SDK stand-in: the simulated user's answers on later frames, the reset, and
// what the form stores.
#include "platform/sdk/consent/consent_sdk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/core/engine.h"

namespace {

using sdk::ConsentOutcome;
using sdk::ConsentSdk;

// The flags say whether each callback ran. The errors alone could not, since an empty one means
// either success or no call at all.
struct Answer {
  bool updated = false, dismissed = false;
  std::optional<sdk::FormError> updateError, formError;
};

// Runs the update and the form as the ads manager does; returns what came back.
Answer RunFlow(engine::Engine& engine, ConsentSdk& consent) {
  Answer a;
  consent.RequestConsentInfoUpdate({}, [&](const std::optional<sdk::FormError>& e) {
    a.updated = true;
    a.updateError = e;
    // A failed update ends the flow here: no form is requested and `dismissed` stays false.
    if (e) return;
    consent.LoadAndShowConsentFormIfRequired([&](const std::optional<sdk::FormError>& f) {
      a.dismissed = true;
      a.formError = f;
    });
  });
  EXPECT_FALSE(a.updated);  // never inside the call
  // The form is requested only from inside the update's callback, so the two delays add up; the
  // extra half second is margin. Both callbacks write to the local `a`, so they have to finish
  // before it is returned.
  engine.RunFor(consent.updateSeconds + consent.formSeconds + 0.5);
  return a;
}

TEST(ConsentSdk, EachOutcomeOfTheSimulatedForm) {
  struct Case {
    ConsentOutcome outcome;
    bool formShown, formError, canRequestAds;
    std::optional<std::string> stored;
  };
  // A refusal still allows ad requests and differs from a grant only in the stored string. A form
  // error counts as a form shown, but stores nothing and leaves requests disallowed. With None no
  // form appears, yet requests are allowed.
  const Case cases[] = {
      {ConsentOutcome::Granted, true, false, true, ConsentSdk::kGrantedString},
      {ConsentOutcome::Refused, true, false, true, ConsentSdk::kRefusedString},
      {ConsentOutcome::FormError, true, true, false, std::nullopt},
      {ConsentOutcome::None, false, false, true, std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh engine for each outcome: the form count below is expected to be 0 or 1 every round,
    // so it must not add up across rounds.
    engine::Engine engine;
    auto& consent = ConsentSdk::Get();
    consent.SetOutcome(c.outcome);
    const Answer a = RunFlow(engine, consent);
    const char* name = sdk::ConsentOutcomeName(c.outcome);
    EXPECT_EQ(sdk::ConsentOutcomeNamed(name), c.outcome);
    EXPECT_TRUE(a.updated && a.dismissed) << name;
    EXPECT_FALSE(a.updateError) << name;
    EXPECT_EQ(a.formError.has_value(), c.formError) << name;
    EXPECT_EQ(consent.formsShown(), c.formShown ? 1 : 0) << name;
    EXPECT_EQ(consent.CanRequestAds(), c.canRequestAds) << name;
    EXPECT_EQ(consent.HasStoredString(ConsentSdk::kAdditionalConsentKey), c.stored.has_value()) << name;
    EXPECT_EQ(consent.StoredString(ConsentSdk::kAdditionalConsentKey, ""), c.stored.value_or("")) << name;
    EXPECT_FALSE(consent.formShowing());
  }
  EXPECT_FALSE(sdk::ConsentOutcomeNamed("maybe"));
}

TEST(ConsentSdk, AStoredConsentNeedsNoFormUntilItIsReset) {
  engine::Engine engine;
  auto& consent = ConsentSdk::Get();
  consent.SetStoredConsent(ConsentSdk::kGrantedString);
  EXPECT_EQ(consent.consentStatus(), sdk::ConsentStatus::Obtained);
  RunFlow(engine, consent);
  EXPECT_EQ(consent.formsShown(), 0);
  consent.Reset();
  // "none" is the fallback passed in, so getting it back shows that the reset removed the key.
  EXPECT_EQ(consent.StoredString(ConsentSdk::kAdditionalConsentKey, "none"), "none");
  EXPECT_FALSE(consent.CanRequestAds());
  RunFlow(engine, consent);
  EXPECT_EQ(consent.formsShown(), 1);
}

TEST(ConsentSdk, AFormAskedForBeforeAnyUpdateFails) {
  engine::Engine engine;
  std::optional<sdk::FormError> error;
  ConsentSdk::Get().LoadAndShowConsentFormIfRequired([&](const std::optional<sdk::FormError>& e) { error = e; });
  // The failure arrives through the callback, so frames have to run before `error` is looked at.
  engine.RunFrames(2);
  EXPECT_TRUE(error);
}

}  // namespace
