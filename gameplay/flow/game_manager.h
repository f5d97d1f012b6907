#pragma once
// One race per load of the race scene: builds the level, creates and dresses the
// racers, runs the countdown, drives the racers while the race plays, and runs the
// win and lose sequences after the finish. Also the boosters, the ad break, the bonus
// level's clock, the tutorial's opening, the free-spin cooldown and the draws of the
// lucky wheel (game_manager_boosters.cpp).
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/constants/shared_enums.h"
#include "foundation/singleton/singleton.h"
#include "platform/engine/camera/virtual_camera.h"
#include "platform/engine/routine/routine.h"

class Player;
class Map;
class AnimalManager;
class ItemPoolManager;
class LockCameraY;

namespace engine {
class ParticleSystem;
}

struct SkinData {
  int ID = 0;
  int coin = 0;
  bool UnlockSpecial = false;
  bool UnlockByDaily = false;
  std::string sprite;
  std::string giftSprite;
  std::string name;
};

class GameManager : public ZorvSingleton<GameManager> {
 public:
  // Scene data.
  std::vector<glm::vec4> listGameColor;
  std::vector<std::string> listFlag;
  std::vector<SkinData> listSkinData;
  std::vector<std::string> mapDataString;
  engine::Ref<Map> map;
  engine::Ref<engine::VirtualCamera> gameCam;
  engine::Ref<AnimalManager> animalManager;
  engine::Ref<ItemPoolManager> coinPool;
  engine::Ref<engine::GameObject> SpeedTrailGO;
  std::string daySkybox = "SkyDay";
  std::string nightSkybox = "SkyNight";
  std::vector<engine::Ref<engine::Transform>> botPos;
  engine::Prefab botPrefab;
  engine::Ref<engine::ParticleSystem> snowFx;  // the Blizzard's snowfall
  engine::Ref<engine::VirtualCamera> endCam;
  engine::Ref<Player> player;
  engine::Ref<LockCameraY> extension;
  int numberBot = 4;
  int countDownTime = 3;
  bool isBonusMap = false;
  int currentZone = 1;
  static constexpr int countCoinBonus = 100;

  // The parsed level strings, level number to block IDs.
  const std::map<int, std::vector<int>>& mapData() const { return _mapData; }
  std::map<int, std::vector<int>>& mutableMapData() { return _mapData; }

  bool IsPlaying() const { return _isPlaying; }
  void SetIsPlaying(bool value);
  const std::vector<engine::Ref<Player>>& listPlayer() const { return _listPlayer; }
  const std::string& currentSkybox() const { return skybox_; }
  const std::string& readyWord() const { return readyString; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void CountDownStart();
  void WaitForSeconds(std::function<void()> OnComplete, int time, bool splitTime, int step,
                      std::function<void(int)> OnUpdate);
  void SetLosePlayerExcept(int playerID);
  void SetEndCam(engine::Ref<engine::Transform> target, bool active);
  void Victory(int multipleTime);
  void LockCamY(bool isLock);
  void SetCamTarget(engine::Ref<engine::Transform> follow);
  void SetActiveFlags(bool active);
  void SetSkyBox(bool isDay);

  // Boosters, from the HUD and the home screen.
  void UseBooster(BoosterType boosterType);
  // Starts a fresh ad-break count (replacing a running one); also after every closed
  // interstitial, through the ads manager.
  void ShowTeabreak();
  // One coin collected on the bonus level; the 100th ends it.
  void OnCoinBonusMap(std::any data);

  // The free-spin cooldown: begins the count from the stored seconds (clearing them
  // while a free spin is left); one count runs at a time.
  void TimeSpin();
  engine::Routine IeCountTimeSpin();
  void StopTimeSpin();
  bool isCountingTimeSpin() const { return corCountTimeSpin.IsRunning(); }

  // The weighted draw: an index into `allRate`, each chosen with its share of the total,
  // or -1 when nothing can be drawn. The second form takes the draw, 0 to total - 1.
  static int CustomRandom(const std::vector<int>& allRate);
  static int CustomRandom(const std::vector<int>& allRate, int draw);
  // Unlocks `number` random locked skins; gives the skin when one is claimed alone, else -1.
  int ClaimSkin(int number);

  // Lays `count` pooled coins in a ring around `point`; each flies a short arc and can be
  // picked up once it lands.
  void SpawnCoinFrom(glm::vec3 point, int count);

 private:
  engine::Routine IEWaitForSeconds(std::function<void()> OnComplete, int time, bool splitTime, int step,
                                   std::function<void(int)> OnUpdate);
  engine::Routine IELoadReadyWord();
  engine::Routine IESetEndCam(engine::Ref<engine::Transform> target, bool active);
  engine::Routine IEVictory(int multipleTime);
  engine::Routine IEShowTeabreak();
  engine::Routine IECountdownBonus();
  engine::Routine IEShowPopupAfterBonus();
  engine::Routine IEShowTut();
  engine::Routine IEFreeze();
  void CountDownEnd();
  // The bonus level's end, by the clock or by the 100th coin; false when it already ended.
  bool EndBonusLevel();

  std::map<int, std::vector<int>> _mapData;
  std::vector<engine::Ref<Player>> _listPlayer;
  bool _isPlaying = false;
  std::string readyString = "Ready";
  std::string skybox_;
  engine::RoutineHandle corShowTeabreak;
  engine::RoutineHandle corCountTimeSpin;
  int countCoinCollectedBonusMap = 0;
  bool bonusEnded_ = false;

  // The coin ring.
  float startRadius = 0.f;  // degrees, drawn per ring
  float radius = 1.f;
  float height = 1.5f;
  float moveTime = 0.5f;
  float coinGroundHeight = 0.22f;
};
