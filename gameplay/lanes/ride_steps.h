#pragma once
// What the climb, glide and vehicle rides share: a trigger that takes its racer over once
// and hands him over once, and the small steps their rides are made of.
#include <functional>

#include <glm/glm.hpp>

#include "gameplay/lanes/bridge_trigger.h"
#include "gameplay/lanes/racer_link.h"
#include "platform/engine/audio/audio_source.h"

class RideTrigger : public BridgeTrigger {
 public:
  // Hands the racer to the lane's ride: its sound, then the ride. Once per lane, so an
  // approach event that comes again (or late) changes nothing.
  void HandOverOnce();
  bool handedOver() const { return handedOver_; }

 protected:
  // The take-over (Begin) with the account's line ("Ride: racer 2 rides the zipline").
  // False when there is no racer or the lane has taken its racer over already: a lane
  // carries its racer once.
  bool Claim(const char* ride, bool leaveForceRun = true);
  // In the seat after the walk or run there: he stops running and gets in (`pose`); the
  // model's OnSitInCar event hands him over.
  void SitIn(RideAnim pose);

 private:
  bool handedOver_ = false;
};

namespace ride {

void Posture(Player& racer, RideAnim pose, bool on);
// Sets the ride's hook on one of the racer model's events; it acts only while `owner`
// (the lane body or trigger that set it) exists.
template <class T>
void Hook(Player& racer, RideEvent event, const engine::Ref<T>& owner, std::function<void()> fn) {
  auto& link = RacerLink::Get();
  if (!link.SetRideHook) return;
  link.SetRideHook(racer, event, [owner, fn = std::move(fn)] {
    if (owner && fn) fn();
  });
}

// A ride's own sound: half volume, muted while the sound effects are.
void PlayAlong(const engine::Ref<engine::AudioSource>& source);
void Stop(const engine::Ref<engine::AudioSource>& source);
// The light impact at a landing or at the top, for the human only.
void HumanHaptic(const Player& racer);
void HumanLandingSound(const Player& racer);
void LandingSound();

// The racer's ball at a world point, or back at its place on the racer.
void BallAt(Player& racer, const glm::vec3& world);
void BallBack(Player& racer);
float BallSize(Player& racer);
void ShowEmoji(Player& racer, Emoji emoji);
// Off the ride object, keeping his world pose.
void Unparent(Player& racer);
// On `parent`, keeping his world position, facing the parent's way.
void RideOn(Player& racer, engine::Transform& parent);

}  // namespace ride
