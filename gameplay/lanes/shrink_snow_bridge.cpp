/*
 * Turns the melting of a racer's ball into the growth of a bridge. On each stay step the trigger
 * shrinks the ball and reports it through its action; the body's `OnTriggerAction` adds to
 * `currentValue`, stretches the deck and moves the trigger along to `triggerPosRef`. At 1 the body
 * sets `IsFull`, which makes the trigger ignore further steps.
 */
#include "gameplay/lanes/shrink_snow_bridge.h"

#include <cmath>

#include "foundation/constants/global_values.h"
#include "gameplay/lanes/racer_link.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/tween/tween.h"

// ---- trigger ----

float ShrinkSnowballBridgeTrigger::MeltPerStep(bool bot, BridgeType type) {
  const float speed = bot ? GlobalValues::BotSpeed : GlobalValues::PlayerSpeed;
  return speed * 0.325f * GlobalValues::MeltSpeed(type);
}

// Leaves `emoji` untouched when it returns false, so the caller must test the result first.
bool ShrinkSnowballBridgeTrigger::HazardEmoji(BridgeType type, Emoji& emoji) {
  switch (type) {
    case BridgeType::LAVA: emoji = Emoji::Fire; return true;
    case BridgeType::WATER: emoji = Emoji::Water; return true;
    case BridgeType::POISON: emoji = Emoji::Poison; return true;
    default: return false;
  }
}

void ShrinkSnowballBridgeTrigger::OnTriggerSnowballStay() {
  if (!ball || IsFull || !player) return;
  auto& link = RacerLink::Get();
  // The ball must be strictly larger than its threshold: at 0.2 a ball of 0.21 melts, while one of
  // exactly 0.2 stops melting and building.
  if (!(racer::Read(link.CurrentScale, 0.f, *ball) > racer::Read(link.ScaleToApear, 0.2f, *ball))) return;
  if (!racer::Read(link.MoveOnBridge, false, *player)) return;
  if (!playEmoji) {
    // Set even for a hazard without an emoji, so the choice is made once per visit; the player's
    // exit clears it.
    playEmoji = true;
    Emoji emoji{};
    if (HazardEmoji(bridgeType, emoji)) racer::Call(link.PlayEmoji, *player, emoji);
  }
  racer::Call(link.InscreaseScaleByDistance, *ball, -MeltPerStep(player->isBot, bridgeType));
  if (OnTriggerAction) OnTriggerAction(player);
}

void ShrinkSnowballBridgeTrigger::OnTriggerPlayerExit() { playEmoji = false; }

// ---- body ----

float ShrinkSnowBridge::GrowthPerStep(bool bot, float fixedStep, float zScale) {
  // A zero, tiny, infinite or NaN scale would spoil the division below; 20 makes the factor
  // exactly 1.
  if (!(std::abs(zScale) > 1e-6f) || !std::isfinite(zScale)) zScale = 20.f;
  // Longer lanes fill more slowly: z scale 40 gives 20 / 40 = 0.5, half the progress per step, and
  // 10 gives double.
  return (bot ? GlobalValues::BotSpeed : GlobalValues::PlayerSpeed) * fixedStep * 0.125f * (20.f / zScale);
}

engine::Ref<ShrinkSnowballBridgeTrigger> ShrinkSnowBridge::Trigger() const {
  return trigger.As<ShrinkSnowballBridgeTrigger>();
}

void ShrinkSnowBridge::SetUpBridge(int id, MoveType movetype, MoveType slidetype) {
  Bridge::SetUpBridge(id, movetype, slidetype);
  if (bridgeTriggerMove) {
    bridgeTriggerMove->ID = id;
    bridgeTriggerMove->moveType = movetype;
    bridgeTriggerMove->slideType = slidetype;
  }
  if (arrow) arrow->SetActive(id == 0);
  // Hidden until the first progress above 0, when `OnTriggerAction` shows it again.
  if (auto own = OwnMeshRenderer()) own->gameObject().SetActive(false);
}

void ShrinkSnowBridge::SetBridgeColor(glm::vec4 color) {
  Bridge::SetBridgeColor(color);
  // Comes after the base call so that the deck ends up white whatever colour the lane takes.
  if (mainBridge && mainBridge->childCount() > 0)
    if (auto deck = mainBridge->GetChild(0).gameObject().GetComponent<MeshPart>()) deck->color = glm::vec4(1.f);
}

void ShrinkSnowBridge::InitType(BridgeType type) {
  Bridge::InitType(type);
  if (auto t = Trigger()) t->bridgeType = type;
  engine::Ref<engine::GameObject> hazard;
  if (type == BridgeType::POISON) hazard = poisonObject;
  if (type == BridgeType::LAVA) hazard = lavaObject;
  if (type == BridgeType::WATER) hazard = waterObject;
  if (!hazard) return;
  if (bubbleEffect) bubbleEffect->Play();
  hazard->SetActive(true);
}

void ShrinkSnowBridge::OnTriggerAction(engine::Ref<Player> player) {
  auto t = Trigger();
  if (!t || !player) return;
  float v = currentValue +
            GrowthPerStep(player->isBot, engine::Time::fixedDeltaTime(), transform().localScale().z);
  auto own = OwnMeshRenderer();
  if (v > 0.f && own && !own->gameObject().activeSelf()) own->gameObject().SetActive(true);
  if (v >= 1.f) {
    t->IsFull = true;
    t->AddForceToPlayer(0.f);
    t->StopAudioSource();
    if (bubbleEffect) bubbleEffect->Stop();
    // Cuts off the overshoot: 0.99 plus a step of 0.02 is stored as 1, not 1.01.
    v = 1.f;
  }
  currentValue = v;
  if (mainBridge) {
    // The tween runs on after this method returns, so it holds its own references and tests them
    // on each update.
    auto follow = triggerPosRef;
    auto moved = engine::Ref<ShrinkSnowballBridgeTrigger>(t);
    engine::tween::ScaleZ(*mainBridge, v, 0.05f).OnUpdate([follow, moved] {
      if (follow && moved) moved->transform().SetPosition(follow->position());
    });
  }
  // The bubbles shrink as the deck grows: at 0.25 they head for scale 0.75, at 1 for 0.
  if (bubbleTransform) engine::tween::Scale(*bubbleTransform, glm::vec3(1.f - v), 0.05f);
}
