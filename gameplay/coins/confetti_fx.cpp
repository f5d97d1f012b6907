/*
 * Plays two confetti effects in turn with a sound each, then starts itself again after a pause.
 */
#include "gameplay/coins/confetti_fx.h"

#include "foundation/constants/string_const.h"
#include "foundation/sound/zorv_sound_manager.h"

namespace {

void Pop(const engine::Ref<engine::ParticleSystem>& confetti) {
  // The sound plays even when the effect is not assigned, so the rhythm stays.
  if (confetti) confetti->Play();
  ZorvSoundManager::Instance()->PlaySoundFx(StringConst::SOUND_CONFETTI, false);
}

}  // namespace

void ConfettiFx::PlayConffettiFx() { StartCoroutine(IEPlayConfetti()); }

engine::Routine ConfettiFx::IEPlayConfetti() {
  Pop(confetti1);
  co_await engine::WaitForSeconds(kSecondPopDelay);
  Pop(confetti2);
  co_await engine::WaitForSeconds(kLoopPause);
  StartCoroutine(IEPlayConfetti());  // the next round, as a routine of its own
}
