// The ads manager's start: the SDKs in their order, the consent table (stored strings,
// the update and the form), when ads are first requested, and the mediation SDK's events
// wired once however often it reports its start.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/prefs/player_prefs.h"
#include "platform/sdk/attribution/attribution_sdk.h"
#include "platform/sdk/inscene_ads/inscene_ads_sdk.h"
#include "tests/services/ads/ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::BootSetup;
using engine::RuntimePlatform;
using sdk::AdFormat;

// ---- the additional-consent string ----

TEST(AdditionalConsent, OnlyTheVendorAmongTheConsentedIdsCounts) {
  // Three answers are possible: true for a grant, false for a valid string that leaves the vendor
  // out, and nullopt for text that is no consent string. In "2~1.35.2878.41~dv.9.21" the ids
  // between the two tildes are the consented ones, and 2878 is among them. In "2~~dv.2878" it
  // stands only in the disclosed part, which counts as a refusal.
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {"2~2878~dv.", true},
      {"2~1.35.2878.41~dv.9.21", true},
      {"1~2878.35", true},                 // version 1 has no disclosed part
      {"2~~dv.2878", false},               // disclosed, not consented: a refusal
      {"2~1.35.41~dv.", false},
      {"2~12878.28780.287~dv.2878", false},  // the id inside longer ids
      {"2~", false},
      {"", std::nullopt},
      {"abcd", std::nullopt},  // four letters are not a consent
      {"2878", std::nullopt},
      {"2~2878,35~dv.", std::nullopt},
      {"2~2878..35~dv.", std::nullopt},
      {"2~2878~xv.1", std::nullopt},
      {"x~2878~dv.", std::nullopt},
      {"2~2878~dv.~1", std::nullopt},
      {"2~ 2878~dv.", std::nullopt},
  };
  // False and nullopt must stay distinct. The flow below accepts a refusal as settled, but asks
  // the player again when the stored text is not a consent string.
  for (const auto& [text, expected] : cases) EXPECT_EQ(ManagerAds::AdditionalConsentGrants(text), expected) << text;
}

// ---- the consent flow ----

enum class Update { None, FormRequired, NoForm, Error };
// DismissedNoAds is a form closed normally while the SDK still says that ads may not be requested.
enum class Form { None, Dismissed, DismissedNoAds, Error };

// One run of the flow: what is stored before the start, the scripted answers, and the consent that
// must come out. Update::None marks the rows that must settle without asking the consent SDK.
struct ConsentCase {
  const char* name;
  std::optional<std::string> stored;  // before the start
  RuntimePlatform platform;
  Update update;
  Form form;
  std::optional<std::string> formStores;  // what a dismissed form stored
  bool consent;
};

void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

const char* const kGrant = sdk::ConsentSdk::kGrantedString;
const char* const kRefusal = sdk::ConsentSdk::kRefusedString;

// A stored refusal is final and brings up no form, while "abcd" is treated like a first launch. A
// grant stored by the form still ends as no consent when ads may not be requested. The NoForm row
// also uses Form::Dismissed, because that path ends with the same report although no form was
// shown.
const ConsentCase kConsentCases[] = {
    {"StoredGrant", kGrant, RuntimePlatform::Android, Update::None, Form::None, {}, true},
    {"StoredRefusal", kRefusal, RuntimePlatform::Android, Update::None, Form::None, {}, false},
    {"StoredVendorInsideALongerId", "2~12878~dv.", RuntimePlatform::Android, Update::None, Form::None, {}, false},
    {"FirstLaunchGranted", {}, RuntimePlatform::Android, Update::FormRequired, Form::Dismissed, kGrant, true},
    {"FirstLaunchRefused", {}, RuntimePlatform::Android, Update::FormRequired, Form::Dismissed, kRefusal, false},
    {"DismissedWhileAdsMayNotBeRequested", {}, RuntimePlatform::Android, Update::FormRequired, Form::DismissedNoAds,
     kGrant, false},
    {"FourLettersAreNoConsent", "abcd", RuntimePlatform::Android, Update::FormRequired, Form::Dismissed, kGrant, true},
    {"NoFormRequiredAndNothingStored", {}, RuntimePlatform::Android, Update::NoForm, Form::Dismissed, {}, false},
    {"UpdateError", {}, RuntimePlatform::Android, Update::Error, Form::None, {}, false},
    {"FormError", {}, RuntimePlatform::Android, Update::FormRequired, Form::Error, {}, false},
    {"OffThePhoneNothingIsRead", {}, RuntimePlatform::Editor, Update::None, Form::None, {}, true},
};

class ConsentFlow : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

// Plays one row from start to settled consent. Before the answer no ad may be requested; after it
// each format is requested once, with the personalised flag matching the answer. Errors settle the
// flow too, as a refusal, so the game never stays waiting.
TEST_P(ConsentFlow, SettlesOnceAndOnlyThenAsksForAds) {
  const ConsentCase& c = GetParam();
  // An empty stored value replaces the fixture's default grant, which is how a row becomes a first
  // launch.
  Boot({.storedConsent = c.stored, .platform = c.platform});
  StartSdks();  // both SDKs start before the answer comes

  // Also the expected number of updates and resets: a usable stored string, or a platform where
  // nothing is read, needs neither.
  const bool waits = c.update != Update::None;
  EXPECT_EQ(consentSdk().updateCount(), waits ? 1 : 0);
  EXPECT_EQ(consentSdk().resetCount(), waits ? 1 : 0);
  if (waits) {
    EXPECT_FALSE(consentSdk().updates()[0].tagForUnderAgeOfConsent);
    EXPECT_FALSE(manager().consentSettled());
    EXPECT_EQ(adsSdk().loadRequests().size(), 0u);  // nothing is asked for before the answer
    EXPECT_EQ(mobileSdk().loadRequests().size(), 0u);
    if (c.update == Update::Error) consent().UpdateFailed();
    if (c.update == Update::FormRequired || c.update == Update::NoForm) {
      consent().UpdateSucceeded(c.update == Update::FormRequired);
      // The pause holds for the NoForm rows as well, until the dismissal is reported. Further down
      // the time scale must be back at 1 for every row.
      EXPECT_EQ(engine_.timeScale(), 0.0);  // the game waits behind the form
      EXPECT_EQ(consentSdk().formsShown(), c.update == Update::FormRequired ? 1 : 0);
      EXPECT_EQ(adsSdk().loadRequests().size(), 0u);
    }
    // The second argument says whether ads may be requested, and is false only for DismissedNoAds.
    if (c.form == Form::Dismissed || c.form == Form::DismissedNoAds)
      consent().FormDismissed(c.formStores, c.form == Form::Dismissed);
    if (c.form == Form::Error) consent().FormFailed();
  }

  ASSERT_TRUE(manager().consentSettled());
  EXPECT_EQ(manager().consentGiven(), c.consent);
  EXPECT_EQ(adsSdk().hasUserConsent(), c.consent);
  EXPECT_EQ(engine_.timeScale(), 1.0);
  // Both SDKs had reported their start before the answer came, so in the waiting rows it is the
  // settling of consent that sends these requests, once each.
  EXPECT_EQ(adsSdk().LoadCount(AdFormat::Interstitial), 1);
  EXPECT_EQ(adsSdk().LoadCount(AdFormat::Rewarded), 1);
  EXPECT_EQ(adsSdk().LoadCount(AdFormat::Banner), 1);
  EXPECT_EQ(mobileSdk().LoadCount(AdFormat::AppOpen), 1);
  for (const auto& r : adsSdk().loadRequests()) EXPECT_EQ(r.personalised, c.consent);
  for (const auto& r : mobileSdk().loadRequests()) EXPECT_EQ(r.personalised, c.consent);

  // A late second answer changes nothing, and the consent string never reaches the log.
  consent().FormDismissed(std::string(kGrant));
  // The late answer is a grant, so a row that ended in refusal would flip to true here if the
  // first answer were not kept.
  EXPECT_EQ(manager().consentGiven(), c.consent);
  for (const std::string secret : {kGrant, kRefusal})
    for (const auto& e : engine_.log().entries()) EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
}

INSTANTIATE_TEST_SUITE_P(Table, ConsentFlow, ::testing::ValuesIn(kConsentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, OnAnIPhoneTheConsentStringComesFromThePlayerPreferences) {
  // Has to be written before Boot(), whose first frame reads it. The SDK's own stored string is
  // left empty, so the grant can only come from the preferences.
  engine::PlayerPrefs::SetString(sdk::ConsentSdk::kAdditionalConsentKey, kGrant);
  Boot({.storedConsent = std::nullopt, .platform = RuntimePlatform::IPhonePlayer});
  EXPECT_EQ(manager().consentGiven(), true);
  EXPECT_EQ(consentSdk().updateCount(), 0);
}

// The reverse of the flow above: here consent comes first and the SDKs start later. Whichever
// comes last has to trigger the requests.
TEST_F(AdsFixture, ConsentSettledBeforeTheSdksStartAsksForEachFormatOnceTheyHave) {
  Boot();
  ASSERT_EQ(manager().consentGiven(), true);
  EXPECT_EQ(adsSdk().loadRequests().size(), 0u);
  ads().Initialized();
  // Rewarded first, then the interstitial, then the banner.
  const auto& loads = adsSdk().loadRequests();
  // Guards the indexing below.
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0].format, AdFormat::Rewarded);
  EXPECT_EQ(loads[1].format, AdFormat::Interstitial);
  EXPECT_EQ(loads[2].format, AdFormat::Banner);
  // The app-open ad belongs to the other SDK and waits for that SDK's own start, not for the
  // mediation SDK's.
  EXPECT_EQ(mobileSdk().LoadCount(AdFormat::AppOpen), 0);
  mobile().Initialized();
  EXPECT_EQ(mobileSdk().LoadCount(AdFormat::AppOpen), 1);
}

// ---- the enable step ----

TEST_F(AdsFixture, TheEnableStepStartsTheOtherSdksInOrder) {
  Boot();
  EXPECT_EQ(sdk::InSceneAdsSdk::Get().initializations(), 1);
  EXPECT_TRUE(mobileSdk().iOSAppPauseOnBackground());
  EXPECT_TRUE(mobileSdk().raiseAdEventsOnMainThread());
  // The collection flag is read only after the dependency checks have been waited for, as it may
  // not be set before they finish.
  sdk::AnalyticsSdk::Get().WaitForDependencyChecks();
  EXPECT_TRUE(sdk::AnalyticsSdk::Get().analyticsCollectionEnabled());

  auto& socialSdk = sdk::SocialSdk::Get();
  EXPECT_EQ(socialSdk.initCount(), 1);
  // Initialising is not enough: the activation must wait until the SDK reports that it has
  // started.
  EXPECT_EQ(socialSdk.activations(), 0);
  social().Initialized();
  EXPECT_EQ(socialSdk.activations(), 1);
  // While the social SDK's own screens are up the game is paused.
  social().HideGame();
  EXPECT_EQ(engine_.timeScale(), 0.0);
  social().ShowGame();
  EXPECT_EQ(engine_.timeScale(), 1.0);
}

// A failed start must not activate the SDK, and it is logged below the Error level because the
// game can go on without it.
TEST_F(AdsFixture, ASocialSdkThatFailsToStartIsOnlyALogLine) {
  Boot();
  social().Initialized(false);
  EXPECT_EQ(sdk::SocialSdk::Get().activations(), 0);
  EXPECT_TRUE(Logged("Failed to initialize the social SDK"));
  EXPECT_EQ(engine_.log().Count(engine::LogLevel::Error), 0u);
}

// ---- the mediation SDK's events, wired once ----

TEST_F(AdsFixture, RepeatedStartReportsAndInitLoadAdsCallsWireEachHandlerOnce) {
  Boot();
  StartSdks();
  // Together with StartSdks() each SDK reports its start four times, and InitLoadAds() is called
  // three more times by hand. A handler added on each of these would show up in the counts below.
  for (int i = 0; i < 3; ++i) {
    manager().InitLoadAds();
    ads().Initialized();
    mobile().Initialized();
  }
  EXPECT_EQ(adsSdk().initialized.count(), 1u);
  EXPECT_EQ(adsSdk().events(AdFormat::Interstitial).hidden.count(), 1u);
  EXPECT_EQ(adsSdk().events(AdFormat::Interstitial).revenuePaid.count(), 1u);
  EXPECT_EQ(adsSdk().events(AdFormat::Rewarded).rewardReceived.count(), 1u);
  EXPECT_EQ(adsSdk().events(AdFormat::Banner).revenuePaid.count(), 1u);
  EXPECT_EQ(mobileSdk().appStateChanged.count(), 1u);
  // Repeated start reports do not ask for another ad either.
  EXPECT_EQ(adsSdk().LoadCount(AdFormat::Interstitial), 1);

  // Sends one ad through the wired handlers, so that duplicates would also show in what they do: a
  // second close callback, a second revenue report or an extra reload.
  int closed = 0;
  ads().Loaded(AdFormat::Interstitial, 0.25);
  manager().ShowInterstitial([&closed] { ++closed; });
  ads().Displayed().RevenuePaid().Hidden();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Events("ad_impression"), 1);  // no double revenue
  EXPECT_EQ(sdk::AttributionSdk::Get().adRevenues().size(), 1u);
  EXPECT_EQ(adsSdk().LoadCount(AdFormat::Interstitial), 2);  // one reload for one close
}

}  // namespace
