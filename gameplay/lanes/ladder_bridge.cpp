/*
 * Turns a ball's melting into ladder progress and ends with a jump. On each physics step in which
 * the ball stays and may melt, the trigger shrinks it and calls the body, which adds to value and
 * shows the stairs that value has reached. The trigger then moves up to the next stair. Once the
 * ladder is complete, IsFull stops the melting and the jump starts.
 */
#include "gameplay/lanes/ladder_bridge.h"

#include "foundation/constants/global_values.h"
#include "gameplay/lanes/racer_link.h"
#include "platform/engine/core/engine.h"

namespace {
const glm::vec3 kAboveStair{0.f, 1.05f, -0.15f};
}

// ---- trigger ----

float LadderBridgeTrigger::MeltPerStep(BridgeType type) {
  return GlobalValues::PlayerSpeed * 0.5f * GlobalValues::MeltSpeed(type);
}

void LadderBridgeTrigger::OnTriggerSnowballStay() {
  if (!ball || IsFull || !player) return;
  auto& link = RacerLink::Get();
  if (!(racer::Read(link.CurrentScale, 0.f, *ball) > racer::Read(link.ScaleToApear, 0.2f, *ball))) return;
  // The human builds only while he moves on the lane; a bot is not asked for this.
  if (!player->isBot && !racer::Read(link.MoveOnBridge, false, *player)) return;
  racer::Call(link.InscreaseScaleByDistance, *ball, -MeltPerStep(bridgeType));
  if (OnTriggerAction) OnTriggerAction(player);
}

void LadderBridgeTrigger::AddForceToPlayer(float height) {
  if (!player) return;
  const float speed = TakeOff();
  const glm::vec3 up(0.f, height, 0.f);
  const glm::vec3 p0 = player->transform().position();
  const glm::vec3 mid = playerTarget2 ? playerTarget2->position() : p0;
  // Missing targets fall back in turn: the middle to his own position, the end to the middle.
  const glm::vec3 end = playerTarget ? playerTarget->position() : mid;
  const glm::vec3 p1 = (p0 + mid) * 0.5f + up;
  const glm::vec3 p2 = (mid + end) * 0.5f + up;
  // Both legs count towards the time: 4 units and then 2 at speed 6 take one second.
  JumpAlong({p1, p2, end}, (glm::length(mid - p0) + glm::length(end - mid)) / speed);
}

// ---- body ----

float LadderBridge::GrowthPerStep(bool bot, float fixedStep) {
  // At speed 10 and a step of 0.02 this gives 0.05, so the ladder takes about 20 steps.
  return (bot ? GlobalValues::BotSpeed : GlobalValues::PlayerSpeed) * fixedStep * 0.25f;
}

engine::Ref<LadderBridgeTrigger> LadderBridge::Trigger() const { return trigger.As<LadderBridgeTrigger>(); }

void LadderBridge::SetUpBridge(int id, MoveType movetype, MoveType slidetype) {
  Bridge::SetUpBridge(id, movetype, slidetype);
  if (arrow) arrow->SetActive(id == 0);
}

void LadderBridge::OnTriggerAction(engine::Ref<Player> player) {
  auto t = Trigger();
  if (!t || !player || listStair.empty()) return;
  const int n = static_cast<int>(listStair.size());
  float v = value + GrowthPerStep(player->isBot, engine::Time::fixedDeltaTime()) ;
  if (v >= 1.f) {
    // Set before the loop, so that reaching the last stair there does not start a second jump.
    t->IsFull = true;
    t->AddForceToPlayer(0.f);
    t->StopAudioSource();
    v = 1.f;
  }
  // A stair shows once v passes its share's start: with 10 stairs and v at 0.35, stairs 0 to 3 are
  // up and currentActiveID is 4.
  while (static_cast<float>(currentActiveID) / static_cast<float>(n) < v && currentActiveID < n) {
    if (auto& stair = listStair[static_cast<size_t>(currentActiveID)]) stair->SetActive(true);
    ++currentActiveID;
    if (currentActiveID == n) {
      // The last stair is up: the ladder is done whatever v says.
      if (!t->IsFull) {
        t->IsFull = true;
        t->AddForceToPlayer(0.f);
        t->StopAudioSource();
      }
      // Kept inside the list, because it is used as an index into listStair.
      currentActiveID = n - 1;
      return;
    }
  }
  const auto& below = listStair[static_cast<size_t>(std::max(currentActiveID - 1, 0))];
  const auto& next = listStair[static_cast<size_t>(currentActiveID)];
  if (stairEffect && below) {
    stairEffect->transform().SetPosition(below->transform().position() + kAboveStair);
    stairEffect->Play();
  }
  // The trigger climbs with the ladder, so the ball has to follow it to go on melting.
  if (next) t->transform().SetPosition(next->transform().position() + kAboveStair);
  value = v;
}
