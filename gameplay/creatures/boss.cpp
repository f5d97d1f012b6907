/*
 * Runs the end creatures' reaction to the kicked ball and the boss's roaring. Both trigger
 * handlers go through SmashKickedBall, which filters the contact and sets the creature's died
 * flag; the boss then also plays its death. Roaring is a routine begun in Start, and it ends when
 * a result screen shows or the boss dies.
 */
#include "gameplay/creatures/boss.h"

#include <string>

#include "foundation/constants/string_const.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"
#include "screens/lose_ui.h"
#include "screens/popup_gift.h"
#include "screens/ui_manager.h"
#include "screens/win_ui.h"

using engine::Ref;

namespace {

constexpr const char* kRoar = "gamru";
constexpr const char* kDie = "die";

template <class Panel>
bool Shown(const Ref<Panel>& panel) {
  return panel && panel->gameObject().activeSelf();
}

// The win, lose or gift screen is up.
bool ResultScreenUp() {
  // Without a UI manager the answer is no, so the roaring goes on.
  if (!UIManager::HasInstance()) return false;
  auto ui = UIManager::Instance();
  return Shown(ui->winUI) || Shown(ui->loseUI) || Shown(ui->popupGift);
}

}  // namespace

bool SmashKickedBall(engine::Collider& other, bool& died, const char* who) {
  if (died || other.gameObject().layer() != engine::LayerMask::NameToLayer("Snowball")) return false;
  // The collider is expected on a child of the ball, so the Snowball is looked for on its parent.
  engine::Transform* parent = other.transform().parent();
  auto ball = parent ? parent->gameObject().GetComponent<Snowball>() : Ref<Snowball>();
  // Only the kicked copy: a racer's own ball is not taken out of his hands.
  if (!ball || ball->player()) return false;
  // Set before the effects, so a further contact is turned away at the first test.
  died = true;
  auto sound = ZorvSoundManager::Instance();
  sound->PlayHeavyHaptic(HapticTypes::HeavyImpact);
  sound->PlaySoundFx(StringConst::SOUND_SNOWBALL_HIT, false);
  ball->transform().SetParent(nullptr, true);
  ball->Hit(true);  // also ends the ball's flight tweens, so no flat smash follows
  engine::Debug::Log(std::string(who) + ": smashes the kicked ball");
  return true;
}

// ---- the boss ----

Ref<engine::Animator> Boss::animator() {
  if (!_animator) _animator = GetComponentInChildren<engine::Animator>();
  return _animator;
}

Ref<engine::AudioSource> Boss::audioSource() {
  if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
  return _audioSource;
}

void Boss::Start() { RandomRoar(); }

void Boss::RandomRoar() { StartCoroutine(IERoar()); }

engine::Routine Boss::IERoar() {
  for (;;) {
    co_await engine::WaitForSeconds(engine::Random::Shared().Range(kRoarMin, kRoarMax));
    // Tested after the wait, so a screen that came up meanwhile stops the roar that was due.
    if (ResultScreenUp()) co_return;  // no more roaring this race
    if (auto source = audioSource()) {
      source->mute = ZorvSoundManager::is_fx_muted;
      source->Play();
    }
    if (auto anim = animator()) anim->SetTrigger(kRoar);
    ++roars_;
  }
}

void Boss::Die() {
  // Stops the roaring first, so no roar trigger follows the death.
  StopAllCoroutines();
  if (auto anim = animator()) anim->SetTrigger(kDie);
}

void Boss::OnTriggerEnter(engine::Collider& other) {
  if (SmashKickedBall(other, died, "Boss")) Die();
}

// The result is not needed: nothing follows the smash, and died already blocks later balls.
void MiniBoss::OnTriggerEnter(engine::Collider& other) { SmashKickedBall(other, died, "Mini boss"); }
