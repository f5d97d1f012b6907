/*
 * Both kinds of contact, a racer's body and a ball, lead to one path: a bot only sends the coin
 * back to its pool; otherwise money flies to the counter, the bonus map's observers are told and
 * the coin is put away.
 */
#include "gameplay/coins/coin.h"

#include "foundation/constants/observer_key.h"
#include "foundation/constants/string_const.h"
#include "foundation/events/observer.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/racers/player.h"
#include "screens/ui_manager.h"

engine::Ref<engine::BoxCollider> Coin::meshCollider() {
  if (!_meshCollider) _meshCollider = GetComponent<engine::BoxCollider>();
  return _meshCollider;
}

void Coin::SetEnableCollider(bool enable) {
  if (auto box = meshCollider()) box->SetEnabled(enable);
}

void Coin::DoOnTriggerPlayer() { Touched(); }

void Coin::OnTriggerSnowballEnter() { Touched(); }

void Coin::Touched() {
  // With no racer set the test fails and the coin is collected as if by the human.
  if (player && player->isBot) {
    ReturnToPool();  // a placed coin has no pool and stays
    return;
  }
  AddCoin();
}

void Coin::AddCoin() {
  ZorvSoundManager::Instance()->PlaySoundFx(StringConst::SOUND_COLLECT_COIN, false);
  // The flight starts from the coin's position, so it is launched before the coin is put away.
  UIManager::Instance()->DOFlyMoney(transform().position(), kMoneyPerCoin, true);
  if (GameManager::HasInstance() && GameManager::Instance()->isBonusMap)
    Observer::Instance().Notify(ObserverKey::CoinBonusMap);
  ReturnToPool();
  // A placed coin has no pool: it hides for the rest of the race.
  if (gameObject().activeSelf()) gameObject().SetActive(false);
}
