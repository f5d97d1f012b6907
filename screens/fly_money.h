#pragma once
// The coin flight: a handful of coin icons fly from a screen point to the coin counter
// along wavy paths, in real time (so also while the game is paused); the arrival
// callback runs 0.7 s after the call. Also flies a single item icon on request.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/routine/routine.h"
#include "platform/engine/ui/graphic.h"

class FlyMoney : public engine::Component {
 public:
  static constexpr int kMaxIcons = 10;
  static constexpr float kSpread = 100.f;          // icons first gather this far left of the start
  static constexpr double kSpreadSeconds = 0.2;
  static constexpr double kToArrivalSeconds = 0.5;  // after the spread, until the arrival callback
  static constexpr float kFirstIconSeconds = 0.75f;
  static constexpr float kIconStepSeconds = 0.05f;  // each later icon flies this much faster
  static constexpr float kMinBulge = 50.f;
  static constexpr float kMaxBulge = 200.f;

  engine::Prefab moneyPrefab;            // one coin icon
  engine::Ref<engine::Transform> item;   // the single item icon
  engine::Ref<engine::Image> itemImage;  // its picture
  std::vector<engine::Ref<engine::Transform>> moneyList;  // every coin icon made so far
  engine::Ref<engine::ParticleSystem> effect;             // played where the coins arrive
  std::function<void()> animEndAction;

  // Icons for a number of coins: 1 up to 9 coins, then one per 5 coins, at most 10.
  static int IconCount(int moneyCount);

  void DoFlyMoney(glm::vec3 start, glm::vec3 end, int moneyCount, std::function<void()> action, bool isEnd = false);
  void DoFlyMoney(const engine::Ref<engine::Transform>& start, const engine::Ref<engine::Transform>& end,
                  int moneyCount, std::function<void()> action);
  void MoneyFly(glm::vec3 start, glm::vec3 end, int moneyCount, std::function<void()> action);
  void DoFlyItem(const std::string& itemSprite, glm::vec3 start, glm::vec3 end, std::function<void()> action);
  void OnAnimEnd();

  // A parked coin icon moved to `pos` (still inactive), or a new one made there.
  engine::Ref<engine::Transform> GetAvailableMoneyTf(glm::vec3 pos);
  // 2 * numberWave + 1 points from start to end; the odd ones bulge `height` to alternate
  // sides of the line, starting on the larger-x side when `up` is set. When start and end
  // are level (or the same point) the bulges go straight up and down instead.
  static std::vector<glm::vec3> GetPathFrom2Vector(glm::vec3 start, glm::vec3 end, bool up, int numberWave,
                                                   float height);

 private:
  engine::Routine IEFly(glm::vec3 start, glm::vec3 end, int moneyCount, std::function<void()> action);
};
