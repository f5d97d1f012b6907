/*
 * Counts each pop, then plays one sound and whichever of the two particle systems are set.
 */
#include "gameplay/finish/end_coffetti_fx.h"

#include "foundation/constants/string_const.h"
#include "foundation/sound/zorv_sound_manager.h"

void EndCoffettiFx::PlayConffettiFx() {
  ++played;
  ZorvSoundManager::Instance()->PlaySoundFx(StringConst::SOUND_CONFETTI, false);
  if (confetti1) confetti1->Play();
  if (confetti2) confetti2->Play();
}
