/*
 * Carries one race from scene load to the win or lose screen. Start fills _listPlayer, the human
 * first and the bots after, and the index in that list then gives each racer its name, colour and
 * setup. CountDownStart must come later, as it sets up those racers; it leads to CountDownEnd,
 * which opens the _isPlaying gate that Update checks before moving racers and animals. Closing the
 * gate stops the ad break. The endings are coroutines: IESetEndCam leads to the lose screen,
 * IEVictory to the win or gift screen.
 */
#include "gameplay/flow/game_manager.h"

#include "foundation/constants/booster_index.h"
#include "foundation/constants/observer_key.h"
#include "foundation/constants/string_const.h"
#include "foundation/events/observer.h"
#include "foundation/prefs/prefs.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "gameplay/camera/lock_camera_y.h"
#include "gameplay/creatures/animal_manager.h"
#include "gameplay/map/map.h"
#include "gameplay/racers/player.h"
#include "platform/engine/app/application.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/log/debug_log.h"
#include "screens/ui_manager.h"
#include "services/ads/guarded.h"
#include "services/ads/manager_ads.h"
#include "services/analytics/firebase_log.h"

using engine::Debug;
using engine::Ref;

// ---- race-scene start and per-frame drive ----

void GameManager::Start() {
  // Whatever paused the last scene (a tutorial left by a reload) does not pause this one.
  engine::Time::SetTimeScale(1.f);
  engine::Application::Get().targetFrameRate = 120;
  currentZone = 1;
  if (ManagerAds::ins) ManagerAds::ins->ShowBanner();
  ZorvSoundManager::Instance()->PlayMusic(StringConst::SOUND_BGM);

  _listPlayer.clear();
  if (player) _listPlayer.push_back(player);

  if (const int owed = Prefs::PayOwedReward())
    Debug::Log("Coins: +" + std::to_string(owed) + " owed by the last win credited, " +
               std::to_string(Prefs::SAVE_MONEY()) + " in all");

  const int level = Prefs::SAVE_LEVEL();
  // A bonus map gets no bots, so _listPlayer holds the human alone.
  if (Prefs::SAVE_BONUS_MAP()) {
    if (map) map->GenerateBonusMap();
    countCoinCollectedBonusMap = 0;
    isBonusMap = true;
  } else {
    const int booster = BoosterIntroducedOn(level);
    if (booster >= 0 && !Prefs::GET_SAVE_NEW_ITEM_(booster)) UIManager::Instance()->SetUIActive(UIType::NEW, true);
    isBonusMap = false;
    // The start event goes out once per level, as the stored level moves up with it, while the
    // play event goes out on each normal load. Replaying level 5 with 5 stored sends only the
    // latter.
    if (Prefs::SAVE_LEVEL_FB() < level) {
      Prefs::SAVE_LEVEL_FB(level);
      FirebaseLog::Send(StringConst::Suffixed(StringConst::START_LEVEL_LEVEL_, level));
    }
    FirebaseLog::Send(StringConst::Suffixed(StringConst::PLAY_LEVEL_LEVEL_, level));
    if (map) map->GenerateMap(level);

    if (static_cast<int>(botPos.size()) < numberBot)
      Debug::LogError("The race scene has " + std::to_string(botPos.size()) + " bot start points for " +
                      std::to_string(numberBot) + " bots");
    // Too few start points or a missing prefab mean fewer bots, not a stopped race; a bot that
    // fails to be created is skipped.
    for (int i = 0; i < numberBot && i < static_cast<int>(botPos.size()); ++i) {
      if (!botPrefab || !botPos[static_cast<size_t>(i)]) break;
      auto made = engine::Instantiate(botPrefab);
      if (!made) continue;
      made->transform().SetPosition(botPos[static_cast<size_t>(i)]->position());
      if (auto bot = made->GetComponent<Player>()) _listPlayer.push_back(bot);
    }
    Debug::Log("Race: level " + std::to_string(level) + ", " + std::to_string(_listPlayer.size() - 1) +
               " bots created");
  }

  // Levels 1 and 2 are day, 3 and 4 night, and so on.
  const int r = ((level - 1) % 4 + 4) % 4;
  // Level 2 gives r = 1, day, and level 4 gives 3, night. Adding 4 keeps r from going negative at
  // level 0, where it is 3.
  SetSkyBox(r < 2);

  for (size_t i = 0; i < _listPlayer.size(); ++i) {
    auto& racer = _listPlayer[i];
    if (!racer) continue;
    racer->PlayerStart();
    racer->SetPlayName(static_cast<int>(i));
    racer->SetUpColor(static_cast<int>(i));
  }

  // Cleared first, so a scene without the camera leaves null, which IESetEndCam checks.
  endCam = nullptr;
  if (auto finish = engine::GameObject::Find("FinishCam"))
    endCam = finish->GetComponent<engine::VirtualCamera>();
  else
    Debug::LogWarning("The race scene has no FinishCam object; the end camera is skipped");

  // The race opens with the camera's height free; LockCamY puts the extension back for the kick.
  if (gameCam && extension) gameCam->RemoveExtension(extension);
  TimeSpin();
  Observer::Instance().AddObserver(ObserverKey::CoinBonusMap,
                                   Observer::CallBackObserver::Of(this, &GameManager::OnCoinBonusMap));
}

void GameManager::Update() {
  if (IsPlaying()) {
    for (auto& racer : _listPlayer)
      if (racer) racer->UpdatePlayer();
    if (animalManager) animalManager->UpdateAnimalsAndNPCs();
  }
  // Outside the playing check, so the names face the camera during the countdown and after the
  // finish too.
  for (auto& racer : _listPlayer)
    if (racer) racer->FacePlayerNameToCam();
}

void GameManager::OnDisable() {
  // Checked first because the sound manager may be gone already while the scene is torn down.
  if (ZorvSoundManager::HasInstance()) ZorvSoundManager::Instance()->StopMusic();
}

void GameManager::OnDestroy() {
  // Names the same object and method as the call in Start, so the entry made there is the one
  // removed.
  Observer::Instance().RemoveObserver(ObserverKey::CoinBonusMap,
                                      Observer::CallBackObserver::Of(this, &GameManager::OnCoinBonusMap));
  ZorvSingleton::OnDestroy();
}

// ---- countdown ----

void GameManager::CountDownStart() {
  // Loads alongside the countdown: the word is read only when the count reaches 0, and the default
  // stands in if it has not arrived.
  StartCoroutine(IELoadReadyWord());
  for (size_t i = 0; i < _listPlayer.size(); ++i)
    if (_listPlayer[i]) _listPlayer[i]->SetUp(static_cast<int>(i));
  auto ui = UIManager::Instance();
  ui->SetActiveTimerText(true);
  ui->SetTimerText(std::to_string(countDownTime));
  auto sound = ZorvSoundManager::Instance();
  sound->StopMusic();
  sound->PlaySoundFx(StringConst::SOUND_321, false);
  Ref<GameManager> self = Self<GameManager>();
  // With countDownTime 3 the text is 3 at once, then 2, 1 and the ready word at one-second
  // intervals. CountDownEnd runs a second after the word, 4 seconds in all.
  WaitForSeconds([self] { if (self) self->CountDownEnd(); }, countDownTime, true, 1,
                 [self](int x) {
                   if (!self) return;
                   UIManager::Instance()->SetTimerText(x == 0 ? self->readyString : std::to_string(x));
                 });
}

engine::Routine GameManager::IELoadReadyWord() {
  engine::LocalizedString ready("GameString", "Ready");
  auto op = ready.GetLocalizedStringAsync();
  auto answered = [op] { return op->isDone(); };
  co_await engine::WaitUntil(answered);
  if (op->succeeded()) readyString = op->result();
}

void GameManager::CountDownEnd() {
  ZorvSoundManager::Instance()->PlayMusic(StringConst::SOUND_BGM);
  const int level = Prefs::SAVE_LEVEL();
  const int booster = BoosterIntroducedOn(level);
  // Asked before the bonus flag is cleared below, so a bonus race never starts the tutorial.
  if (!Prefs::SAVE_BONUS_MAP() && booster >= 0 && !Prefs::GET_SAVE_TUT_ITEM_(booster)) StartCoroutine(IEShowTut());
  auto ui = UIManager::Instance();
  if (Prefs::SAVE_BONUS_MAP()) {
    // Cleared as the race begins, so the next load builds a normal level unless the flag is set
    // again; isBonusMap goes on marking this race.
    Prefs::SAVE_BONUS_MAP(false);
    StartCoroutine(IECountdownBonus());
  } else {
    if (ui->gameUI) ui->gameUI->SetActiveBooster(true);
    ui->SetActiveTimerText(false);
  }
  SetIsPlaying(true);
  if (animalManager) animalManager->StartMove();
  Debug::Log("Race: playing");
}

// This name hides the engine's awaitable inside the class, so coroutines here must write
// engine::WaitForSeconds.
void GameManager::WaitForSeconds(std::function<void()> OnComplete, int time, bool splitTime, int step,
                                 std::function<void(int)> OnUpdate) {
  StartCoroutine(IEWaitForSeconds(std::move(OnComplete), time, splitTime, step, std::move(OnUpdate)));
}

engine::Routine GameManager::IEWaitForSeconds(std::function<void()> OnComplete, int time, bool splitTime, int step,
                                              std::function<void(int)> OnUpdate) {
  if (!splitTime) {
    co_await engine::WaitForSeconds(static_cast<float>(time));
  } else {
    // One step passes before the first report. Time 3 with step 2 reports 1 and then -1, so
    // OnUpdate must cope with values below zero when the step does not divide the time.
    int current = time;
    co_await engine::WaitForSeconds(static_cast<float>(step));
    // A step of 0 or below would never reach the end; count it as one second.
    const int by = step > 0 ? step : 1;
    if (step <= 0) Debug::LogWarning("Countdown step " + std::to_string(step) + " counted as 1");
    while (current > 0) {
      current -= by;
      if (OnUpdate) OnUpdate(current);
      co_await engine::WaitForSeconds(static_cast<float>(step));
    }
  }
  if (OnComplete) OnComplete();
}

// ---- playing ----

void GameManager::SetIsPlaying(bool value) {
  _isPlaying = value;
  if (value) {
    // The ads manager outlives the race scene: the listener does nothing once this race is gone.
    if (ManagerAds::ins) ManagerAds::ins->OnInterstitialClosed = Guarded(*this, [this] { ShowTeabreak(); });
    ShowTeabreak();
  } else if (corShowTeabreak) {
    StopCoroutine(corShowTeabreak);
    corShowTeabreak = {};
  }
}

// ---- finish ----

void GameManager::SetLosePlayerExcept(int playerID) {
  for (auto& racer : _listPlayer)
    if (racer && racer->ID != playerID) racer->Lose();
}

void GameManager::SetEndCam(Ref<engine::Transform> target, bool active) {
  StartCoroutine(IESetEndCam(std::move(target), active));
}

// Beyond the camera this is the whole losing sequence: the camera switches after 1 second and the
// lose screen opens 3 seconds later, even when there is no end camera.
engine::Routine GameManager::IESetEndCam(Ref<engine::Transform> target, bool active) {
  auto sound = ZorvSoundManager::Instance();
  sound->StopMusic();
  sound->PlayLongHaptic(HapticTypes::Failure);
  sound->PlaySoundFx(StringConst::SOUND_OH_NO, false);
  co_await engine::WaitForSeconds(1.f);
  if (endCam) {
    endCam->Follow = target;
    endCam->SetEnabled(active);
  }
  co_await engine::WaitForSeconds(3.f);
  FirebaseLog::Send(StringConst::Suffixed(StringConst::GAME_LOSE_LEVEL_, Prefs::SAVE_LEVEL()));
  UIManager::Instance()->SetUIActive(UIType::LOSE, true);
}

void GameManager::Victory(int multipleTime) { StartCoroutine(IEVictory(multipleTime)); }

engine::Routine GameManager::IEVictory(int multipleTime) {
  ZorvSoundManager::Instance()->StopMusic();
  co_await engine::WaitForSeconds(1.f);
  FirebaseLog::Send(StringConst::Suffixed(StringConst::GAME_WIN_LEVEL_, Prefs::SAVE_LEVEL()));
  auto ui = UIManager::Instance();
  // The multiplier is handed over before either screen opens.
  if (ui->winUI) ui->winUI->SetMultiple(multipleTime);
  ui->SetUIActive(UIType::GAME, false);
  // A gift ID of -1 leads straight to the win screen; with another value the gift screen opens
  // instead.
  ui->SetUIActive(Prefs::SAVE_GIFT_ID() == -1 ? UIType::WIN : UIType::GIFT, true);
}

// ---- camera and sky ----

void GameManager::LockCamY(bool isLock) {
  if (!gameCam || !extension) return;
  if (!isLock) {
    gameCam->RemoveExtension(extension);
    return;
  }
  // The height is taken at the moment of locking, so the camera is held at the level it has then
  // and not at one from an earlier lock.
  extension->m_YPosition = gameCam->transform().position().y;
  gameCam->AddExtension(extension);
}

void GameManager::SetCamTarget(Ref<engine::Transform> follow) {
  if (!gameCam) return;
  gameCam->Follow = std::move(follow);
  gameCam->LookAt = nullptr;  // it looks at what it follows now
}

void GameManager::SetActiveFlags(bool active) {
  for (auto& racer : _listPlayer)
    if (racer) racer->SetActiveFlag(active);
}

void GameManager::SetSkyBox(bool isDay) { skybox_ = isDay ? daySkybox : nightSkybox; }
