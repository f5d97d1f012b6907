/*
 * Turns the size of the human's snowball into a flight, a multiplier and the win. The trigger
 * halts the human once and reports it; EndBridge::OnTriggerAction then swaps the ball for a copy,
 * lays the curve in SetUpSpline and starts the kick, whose hook runs Bounce. OnUpdate follows the
 * flight, and IEWaitDone calls EndStep when it stops. downScaleTime is fixed before the flight and
 * read at its end, while currentBounceIndex carries the next platform from OnUpdate to EndStep.
 */
#include "gameplay/finish/end_bridge.h"

#include <algorithm>
#include <cmath>

#include "foundation/constants/string_const.h"
#include "foundation/prefs/prefs.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/lanes/guarded_hook.h"
#include "gameplay/lanes/racer_link.h"
#include "platform/engine/random/random.h"
#include "platform/engine/tween/tween.h"
#include "services/analytics/firebase_log.h"

namespace {
const glm::quat kIdentity(1.f, 0.f, 0.f, 0.f);
const glm::quat kNoRotation(0.f, 0.f, 0.f, 0.f);  // summit knots carry a position only
const glm::vec3 kUp(0.f, 1.f, 0.f);
engine::BezierKnot Knot(const glm::vec3& p, const glm::quat& q) { return engine::BezierKnot(p, {}, {}, q); }
}  // namespace

// ---- kick point ----

void EndBridgeTrigger::OnEnter(engine::Collider& other) {
  if (triggered) return;
  BridgeTrigger::OnEnter(other);
  // The ball must carry this trigger's ID, and the collider that entered must be the one in
  // snowBallCollider.
  if (ball && ball->ID == ID && snowBallCollider.SameAs(&other) && OnTriggerSnowballAction)
    OnTriggerSnowballAction(ball);
}

void EndBridgeTrigger::OnTriggerPlayerEnter() {
  if (triggered || !player) return;
  // Set before the callback, so a second entry returns above and the kick starts once.
  triggered = true;
  auto& link = RacerLink::Get();
  racer::Call(link.Walk, *player, false);
  racer::Call(link.ForceRun, *player, false);
  racer::Call(link.SetCanMove, *player, false);
  if (OnTriggerAction) OnTriggerAction(player);
}

// ---- tables ----

int EndBridge::DownScaleTime(float size, float scaleToApear, float step) {
  if (!(step > 0.f)) return 0;
  // With size 1, scaleToApear 0.2 and step 0.27 this is 0.8 / 0.27 = 2.96, which the cast makes 2.
  const float d = (size - scaleToApear) / step;
  if (!std::isfinite(d)) return 0;
  // The clamp keeps the value within int, since casting a float outside that range is undefined.
  return static_cast<int>(std::clamp(d, -1e6f, 1e6f));  // toward zero
}

// With 10 platforms, d = 2 gives 3 and d = 9 gives 10; from d = 10 on the result is 12.
int EndBridge::Multiplier(int d, int platforms) { return d < platforms ? d + 1 : 12; }

// At least 1, so even d = 0 flies to the first platform. An empty list gives 1 too, so the count
// must be checked before indexing.
int EndBridge::CurvePlatforms(int d, int platforms) { return std::max(std::min(d, platforms), 1); }

// Each hop is 0.05 shorter than the one before: n = 3 gives 0.8 + 0.75 + 0.7 = 2.25. The hop to
// the boss adds no time.
float EndBridge::FlightDuration(int n) {
  float total = 0.f;
  for (int i = 0; i < n; ++i) total += 0.8f - 0.05f * static_cast<float>(i);
  return total;
}

// Landings and peaks alternate: n platforms make 2n + 1 knots, and the boss adds two more. The
// first knot is local zero; start only shapes the first peak.
engine::Spline EndBridge::BuildCurve(const glm::vec3& start, const std::vector<glm::vec3>& platforms,
                                     const glm::vec3& boss, int d) {
  engine::Spline s;
  const int count = static_cast<int>(platforms.size());
  s.Add(Knot(glm::vec3(0.f), kIdentity));
  if (count == 0) return s;
  const int n = CurvePlatforms(d, count);
  s.Add(Knot((start + platforms[0]) * 0.5f + kUp * 5.5f, kIdentity));
  for (int i = 0; i < n; ++i) {
    s.Add(Knot(platforms[static_cast<size_t>(i)], kIdentity));
    if (i < n - 1) {
      const glm::vec3 mid = (platforms[static_cast<size_t>(i)] + platforms[static_cast<size_t>(i + 1)]) * 0.5f;
      s.Add(Knot(mid + kUp * (5.f - 0.6f * static_cast<float>(i)), kNoRotation));
    }
  }
  if (d >= count) {
    const glm::vec3 mid = (platforms[static_cast<size_t>(n - 1)] + boss) * 0.5f;
    s.Add(Knot(mid + kUp * (5.f - 0.5f * static_cast<float>(n)), kNoRotation));
    s.Add(Knot(boss, kIdentity));
  }
  for (std::size_t k = 1; k < s.Count(); ++k) s.SetTangentMode(k, engine::TangentMode::AutoSmooth);
  return s;
}

// ---- start ----

void EndBridge::StartHook() {
  Bridge::StartHook();
  SetBoss();
}

void EndBridge::SetBoss() {
  if (listEndObject.empty()) return;
  int i = engine::Random::Shared().Range(0, static_cast<int>(listEndObject.size()));
  const int level = Prefs::SAVE_LEVEL();
  // Levels 1 to 4 show entries 0 to 3 in order, and later levels keep the random pick. A level
  // below 1, or one past the end of the list, shows nothing.
  if (level <= 4) i = level - 1;
  if (i < 0 || i >= static_cast<int>(listEndObject.size())) return;
  shownEndObject = i;
  if (auto& shown = listEndObject[static_cast<size_t>(i)]) shown->SetActive(true);
  if (i == 1 && !listBoss.empty()) {
    shownBoss = engine::Random::Shared().Range(0, static_cast<int>(listBoss.size()));
    if (auto& boss = listBoss[static_cast<size_t>(shownBoss)]) boss->gameObject().SetActive(true);
  }
}

// ---- the kick ----

void EndBridge::OnTriggerAction(engine::Ref<Player> human) {
  if (!human) return;
  auto& link = RacerLink::Get();
  auto own = racer::Read(link.BallOf, engine::Ref<Entity>(), *human);
  if (!own) return;
  ball = racer::Read(link.CopyBall, engine::Ref<Entity>(), *own, transform());
  if (!ball) return;
  const float size = racer::Read(link.CurrentScale, 0.f, *own);
  racer::Call(link.ForceScaleTo, *ball, size);
  racer::Call(link.SetEnableCollider, *ball, true);
  auto gm = GameManager::Instance();
  gm->SetCamTarget(ball->transform().Self<engine::Transform>());
  gm->LockCamY(true);
  // Needs the copy at its final size, since the platform count is worked out from the copy's
  // scale.
  SetUpSpline();
  racer::Call(link.ForceScaleTo, *own, 0.f);
  auto self = Self<EndBridge>();
  racer::Call(link.SetKickBallHook, *human, OwnedHook(self, std::function<void()>([self] { self->Bounce(); })));
  racer::Call(link.Kick, *human);
}

void EndBridge::SetUpSpline() {
  if (!ball) return;
  auto& link = RacerLink::Get();
  downScaleTime = DownScaleTime(racer::Read(link.CurrentScale, 0.f, *ball),
                                racer::Read(link.ScaleToApear, 0.2f, *ball), stepFallOut);
  std::vector<glm::vec3> platforms;
  // An empty slot becomes zero rather than being dropped, so the indexes still match listPos.
  for (auto& p : listPos) platforms.push_back(p ? p->localPosition() : glm::vec3(0.f));
  const glm::vec3 boss = bossPos ? bossPos->localPosition() : glm::vec3(0.f);
  const int n = CurvePlatforms(downScaleTime, static_cast<int>(platforms.size()));
  if (splineContainer) {
    engine::Spline& s = splineContainer->Spline();
    s = BuildCurve(ball->transform().localPosition(), platforms, boss, downScaleTime);
  }
  if (animate) {
    animate->Container = splineContainer;
    animate->Easing = engine::SplineEasing::EaseOut;
    animate->Duration = FlightDuration(n);
    auto self = Self<EndBridge>();
    animate->Updated.Add(OwnedHook(self, std::function<void(const glm::vec3&, const glm::quat&)>(
                                             [self](const glm::vec3& p, const glm::quat& q) { self->OnUpdate(p, q); })));
  }
}

void EndBridge::Bounce() {
  if (!ball || !animate) return;
  engine::Transform& mover = animate->transform();
  // The mover goes to the ball first, so the ball is parented to it without an offset.
  mover.SetPosition(ball->transform().position());
  ball->transform().SetParent(&mover, true);
  animate->Play();
  auto kicked = ball;
  engine::tween::Scale(ball->transform(), 0.8f, animate->Duration).OnComplete([kicked] {
    if (kicked) racer::Call(RacerLink::Get().HitFlat, *kicked);
  });
  // Started after Play, because the wait ends as soon as the mover is not playing.
  StartCoroutine(IEWaitDone());
}

engine::Routine EndBridge::IEWaitDone() {
  auto mover = animate;
  auto playing = [mover] { return mover && mover->IsPlaying(); };
  co_await engine::WaitWhile(playing);
  EndStep();
}

void EndBridge::OnUpdate(const glm::vec3& position, const glm::quat&) {
  const int count = static_cast<int>(listPos.size());
  if (currentBounceIndex > count - 1) return;
  auto& platform = listPos[static_cast<size_t>(currentBounceIndex)];
  // At most one platform is counted per update, once the mover's world z is beyond it. This relies
  // on the z order of listPos, and an empty slot stops the count there.
  if (!platform || !(position.z > platform->position().z)) return;
  const auto& clips = StringConst::SOUND_SNOWBALL_BOUNCE;
  auto sound = ZorvSoundManager::Instance();
  sound->PlaySoundFx(clips[static_cast<size_t>(currentBounceIndex % 3)], false);
  if (currentBounceIndex < static_cast<int>(listEndConfetti.size()))
    if (auto& fx = listEndConfetti[static_cast<size_t>(currentBounceIndex)]) fx->PlayConffettiFx();
  sound->PlaySoftHaptic(HapticTypes::SoftImpact);
  ++currentBounceIndex;
}

void EndBridge::EndStep() {
  ZorvSoundManager::Instance()->PlayHeavyHaptic(HapticTypes::HeavyImpact);
  const int count = static_cast<int>(listPos.size());
  const int m = Multiplier(downScaleTime, count);
  if (FirebaseLog::ins) FirebaseLog::ins->LogEvent(StringConst::Suffixed(StringConst::GAME_MULTIPLY_PLATFORM_, m));
  // A flight that ends on a platform need not pass its z, so OnUpdate can leave that platform's
  // confetti unplayed; it is played here unless the flight went on to the boss.
  if (downScaleTime < count && currentBounceIndex < static_cast<int>(listEndConfetti.size()))
    if (auto& fx = listEndConfetti[static_cast<size_t>(currentBounceIndex)]) fx->PlayConffettiFx();
  GameManager::Instance()->Victory(m);
}
