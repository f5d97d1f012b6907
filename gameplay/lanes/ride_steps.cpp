/*
 * Carries a ride's trigger from take-over to hand-over and supplies the small steps rides share.
 * `Claim` takes the racer, `SitIn` starts the seat pose and hooks the InCar event, and that event
 * reaches `HandOver` through `HandOverOnce`. The functions in `ride` reach the racer's ball and
 * poses through RacerLink, so they do nothing or read 0 where an entry or the ball is absent.
 */
#include "gameplay/lanes/ride_steps.h"

#include <string>

#include "foundation/constants/string_const.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "platform/engine/log/debug_log.h"

bool RideTrigger::Claim(const char* ride, bool leaveForceRun) {
  if (!Begin(leaveForceRun)) return false;
  TellRide(ride);
  return true;
}

void RideTrigger::SitIn(RideAnim pose) {
  if (!player) return;
  Player& p = *player;
  racer::Call(RacerLink::Get().ForceRun, p, false);
  auto self = Self<RideTrigger>();
  // Hooked before the pose starts, so the event cannot come before there is anything to answer it.
  ride::Hook(p, RideEvent::InCar, self, [self] { self->HandOverOnce(); });
  ride::Posture(p, pose, true);
}

void RideTrigger::HandOverOnce() {
  if (handedOver_ || !player) return;
  // Set before `HandOver`, so a call arriving from inside it returns at once. A call without a
  // racer leaves the flag unset, and a later one can still succeed.
  handedOver_ = true;
  HandOver();
}

namespace ride {

void Posture(Player& racer, RideAnim pose, bool on) { racer::Call(RacerLink::Get().Animate, racer, pose, on); }

void PlayAlong(const engine::Ref<engine::AudioSource>& source) {
  if (!source) return;
  source->volume = 0.5f;
  // Read only when the sound starts; a later change of the setting does not reach it from here.
  source->mute = ZorvSoundManager::is_fx_muted;
  source->Play();
}

void Stop(const engine::Ref<engine::AudioSource>& source) {
  if (source) source->Stop();
}

void HumanHaptic(const Player& racer) {
  if (!racer.isBot) ZorvSoundManager::Instance()->PlayLightHaptic(HapticTypes::LightImpact);
}

void HumanLandingSound(const Player& racer) {
  if (!racer.isBot) LandingSound();
}

void LandingSound() { ZorvSoundManager::Instance()->PlaySoundFx(StringConst::SOUND_LANDING, false); }

void BallAt(Player& racer, const glm::vec3& world) {
  if (auto ball = racer::Read(RacerLink::Get().BallOf, engine::Ref<Entity>(), racer)) ball->transform().SetPosition(world);
}

void BallBack(Player& racer) {
  auto& link = RacerLink::Get();
  if (auto ball = racer::Read(link.BallOf, engine::Ref<Entity>(), racer)) racer::Call(link.SetDefaultPos, *ball);
}

float BallSize(Player& racer) {
  auto& link = RacerLink::Get();
  auto ball = racer::Read(link.BallOf, engine::Ref<Entity>(), racer);
  return ball ? racer::Read(link.CurrentScale, 0.f, *ball) : 0.f;
}

void ShowEmoji(Player& racer, Emoji emoji) { racer::Call(RacerLink::Get().PlayEmoji, racer, emoji); }

void Unparent(Player& racer) { racer.transform().SetParent(static_cast<engine::Transform*>(nullptr), true); }

void RideOn(Player& racer, engine::Transform& parent) {
  racer.transform().SetParent(&parent, true);
  // Must follow SetParent: the identity rotation is relative to the new parent.
  racer.transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

}  // namespace ride
