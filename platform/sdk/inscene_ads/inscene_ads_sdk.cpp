/*
 * Keeps the ads SDK object in a module of the current engine and hands out that object.
 */
#include "platform/sdk/inscene_ads/inscene_ads_sdk.h"

#include "platform/engine/core/engine.h"

namespace sdk {

namespace {

struct InSceneAdsModule : engine::EngineModule {
  InSceneAdsSdk sdk;
};

}  // namespace

InSceneAdsSdk& InSceneAdsSdk::Get() { return engine::Engine::Current().Module<InSceneAdsModule>().sdk; }

}  // namespace sdk
