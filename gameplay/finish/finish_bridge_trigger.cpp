/*
 * Settles the race at the first crossing made while GameManager is playing. OnTriggerPlayerEnter
 * stops the racer, closes the race and makes the others lose. A bot is posed on the spot and
 * handed to the end camera, while the human is moved by tweens to playerTarget, the snowball
 * growing on the way.
 */
#include "gameplay/finish/finish_bridge_trigger.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gameplay/flow/game_manager.h"
#include "gameplay/lanes/racer_link.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/tween/tween.h"

void FinishBridgeTrigger::OnTriggerPlayerEnter() {
  if (!player) return;
  auto gm = GameManager::Instance();
  if (!gm->IsPlaying()) return;  // the race has its winner already
  auto& link = RacerLink::Get();
  auto winner = player;
  Player& p = *winner;
  engine::Debug::Log("Finish: racer " + std::to_string(p.ID) + " crosses the line first");
  racer::Call(link.Walk, p, false);
  racer::Call(link.ForceRun, p, false);
  racer::Call(link.SetCanMove, p, false);
  auto winnerBall = racer::Read(link.BallOf, engine::Ref<Entity>(), p);
  if (winnerBall) racer::Call(link.SetEnableCollider, *winnerBall, false);

  if (p.isBot) {
    // Running tweens and the controller go first, since either could move the bot after it is
    // posed.
    engine::tween::Kill(p.transform());
    racer::Call(link.SetActiveCharacterController, p, false);
    const glm::vec3 line = transform().position();
    p.transform().SetPosition({p.transform().position().x, line.y - 1.f, line.z});
    p.transform().SetEulerAngles({0.f, 180.f, 0.f});
    if (winnerBall) racer::Call(link.ForceScaleTo, *winnerBall, 0.f);
    racer::Call(link.Win, p);
    p.FacePlayerNameToCam();
    gm->SetIsPlaying(false);
    gm->SetLosePlayerExcept(p.ID);
    gm->SetEndCam(p.transform().Self<engine::Transform>(), true);
  } else {
    gm->SetIsPlaying(false);
    // The human is spared by ID 0, not by p.ID, so the human must carry that ID.
    gm->SetLosePlayerExcept(0);
    StartCoroutine(IEForceMovePlayerToTarget(winner));
  }
  racer::Call(link.PlayEmoji, p, Emoji::Win);
}

// The dot product gives an angle without a sign, and x supplies it: offset (-1, 0, 1) gives
// acos(0.707) = 45, and so -45.
float FinishBridgeTrigger::YawTowards(const glm::vec3& offset) {
  const glm::vec3 forward(0.f, 0.f, 1.f);
  const float lengths = glm::length(offset) * glm::length(forward);
  // Too short an offset has no direction and gives 0, which also avoids dividing by zero.
  if (!(lengths >= 1e-15f)) return 0.f;
  // Rounding can push the ratio just past 1, where acos gives NaN.
  const float c = std::clamp(glm::dot(offset, forward) / lengths, -1.f, 1.f);
  const float a = glm::degrees(std::acos(c));
  return offset.x < 0.f ? -a : a;
}

engine::Routine FinishBridgeTrigger::IEForceMovePlayerToTarget(engine::Ref<Player> human) {
  co_await engine::WaitForSeconds(0.5f);
  ForceMovePlayerToTarget(std::move(human));
}

void FinishBridgeTrigger::ForceMovePlayerToTarget(engine::Ref<Player> human) {
  if (!human || !playerTarget) return;
  auto& link = RacerLink::Get();
  engine::Transform& t = human->transform();
  // Shared with the update callback, which outlives this call, so each step grows the ball by the
  // distance since the step before.
  auto last = std::make_shared<glm::vec3>(t.position());
  const glm::vec3 target = playerTarget->position();
  engine::tween::Rotate(t, {0.f, YawTowards(target - t.position()), 0.f}, 1.f);
  racer::Call(link.ForceRun, *human, true);
  engine::tween::Move(t, target, 3.f)
      .OnUpdate([human, last] {
        if (!human) return;
        auto& l = RacerLink::Get();
        auto b = racer::Read(l.BallOf, engine::Ref<Entity>(), *human);
        const glm::vec3 now = human->transform().position();
        if (b) {
          racer::Call(l.Roll, *b, true);
          racer::Call(l.InscreaseScaleByDistance, *b, glm::distance(*last, now));
        }
        *last = now;
      })
      .OnComplete([human] {
        if (!human) return;
        auto& l = RacerLink::Get();
        human->transform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        racer::Call(l.ForceRun, *human, false);
        if (auto b = racer::Read(l.BallOf, engine::Ref<Entity>(), *human)) racer::Call(l.Roll, *b, false);
      });
}
