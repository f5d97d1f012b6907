/*
 * Turns a payout into moving icons and reports back through a callback. Both DoFlyMoney overloads
 * lead to MoneyFly, which starts the IEFly routine; that takes icons from a pool, gathers them
 * beside the start and sends each along its own curve. An icon returns to the pool by being
 * deactivated at the end of its path. Where a flight cannot start, the callback runs at once, so a
 * caller waiting on it still goes on.
 */
#include "screens/fly_money.h"

#include <algorithm>
#include <cmath>

#include "foundation/constants/string_const.h"
#include "foundation/sound/zorv_sound_manager.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"
#include "platform/engine/tween/tween.h"

using engine::Ref;
using engine::Transform;

// Integer division gives 23 coins four icons and 50 or more the full ten; zero and negative counts
// still get one.
int FlyMoney::IconCount(int moneyCount) {
  if (moneyCount <= 4) return 1;
  return std::min(moneyCount / 5, kMaxIcons);
}

void FlyMoney::DoFlyMoney(glm::vec3 start, glm::vec3 end, int moneyCount, std::function<void()> action,
                          bool /*isEnd*/) {
  MoneyFly(start, end, moneyCount, std::move(action));
}

void FlyMoney::DoFlyMoney(const Ref<Transform>& start, const Ref<Transform>& end, int moneyCount,
                          std::function<void()> action) {
  if (!start || !end) {
    engine::Debug::LogWarning("Coin flight without a start or an end; the coins arrive at once");
    if (action) action();
    return;
  }
  MoneyFly(start->position(), end->position(), moneyCount, std::move(action));
}

void FlyMoney::MoneyFly(glm::vec3 start, glm::vec3 end, int moneyCount, std::function<void()> action) {
  if (!isActiveAndEnabled()) {
    // Nothing would run the flight; the coins must still arrive.
    engine::Debug::LogWarning("The coin flight is switched off; the coins arrive at once");
    if (action) action();
    return;
  }
  StartCoroutine(IEFly(start, end, moneyCount, std::move(action)));
}

// An icon counts as free while its own object is inactive, so the caller has to activate each one
// before asking for the next, or the same icon would come back twice.
Ref<Transform> FlyMoney::GetAvailableMoneyTf(glm::vec3 pos) {
  for (auto& icon : moneyList) {
    if (icon && !icon->gameObject().activeSelf()) {
      icon->SetPosition(pos);
      return icon;
    }
  }
  if (!moneyPrefab) return {};
  auto made = engine::Instantiate(moneyPrefab, pos, glm::quat(1.f, 0.f, 0.f, 0.f), &transform());
  if (!made) return {};
  auto icon = made->transform().Self<Transform>();
  moneyList.push_back(icon);
  return icon;
}

// With one wave, `up` set and a height of 100, the line from (0, 0) to (300, 400) has the
// perpendicular (0.8, -0.6), so its midpoint (150, 200) moves to (230, 140). With no waves the
// result is the start point alone.
std::vector<glm::vec3> FlyMoney::GetPathFrom2Vector(glm::vec3 start, glm::vec3 end, bool up, int numberWave,
                                                    float height) {
  const int w = std::max(numberWave, 0);
  const int count = 2 * w + 1;
  std::vector<glm::vec3> points;
  points.reserve(static_cast<size_t>(count));
  const double dx = static_cast<double>(end.x) - start.x;
  const double dy = static_cast<double>(end.y) - start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  bool side = up;
  for (int i = 0; i < count; ++i) {
    const float t = w == 0 ? 0.f : static_cast<float>(i) / static_cast<float>(2 * w);
    glm::vec3 line = start + (end - start) * t;
    if (i % 2 == 0) {
      points.push_back(line);
      continue;
    }
    // The perpendicular, with its x part pointing to the larger-x side.
    double ox = 0.0, oy = 1.0;
    // The sign of dy turns the x part into |dy| / length, which is never negative; a level line
    // keeps the straight-up default.
    if (dy != 0.0 && length > 0.0) {
      const double sign = dy > 0 ? 1.0 : -1.0;
      ox = sign * dy / length;
      oy = -sign * dx / length;
    }
    const double s = side ? 1.0 : -1.0;
    points.push_back({static_cast<float>(line.x + s * height * ox), static_cast<float>(line.y + s * height * oy), 0.f});
    side = !side;
  }
  return points;
}

engine::Routine FlyMoney::IEFly(glm::vec3 start, glm::vec3 end, int moneyCount, std::function<void()> action) {
  const int icons = IconCount(moneyCount);
  std::vector<Ref<Transform>> flight;
  for (int i = 0; i < icons; ++i) {
    auto icon = GetAvailableMoneyTf(start);
    if (!icon) continue;
    icon->gameObject().SetActive(true);
    engine::tween::Move(*icon, start + glm::vec3(-kSpread, 0.f, 0.f), static_cast<float>(kSpreadSeconds)).SetUpdate(true);
    flight.push_back(icon);
  }
  co_await engine::WaitForSecondsRealtime(kSpreadSeconds);

  bool side = true;
  for (size_t i = 0; i < flight.size(); ++i) {
    auto& icon = flight[i];
    // The icon may have been destroyed during the wait.
    if (!icon) continue;
    const float height = engine::Random::Shared().Range(kMinBulge, kMaxBulge);
    auto path = GetPathFrom2Vector(start, end, side, 1, height);
    side = !side;
    // Icon 0 takes 0.75 s and icon 9 takes 0.30 s, so in a flight of ten the first ones are still
    // moving when the callback runs 0.5 s into this stage. The time stays positive only while
    // there are at most 15 icons.
    const float seconds = kFirstIconSeconds - kIconStepSeconds * static_cast<float>(i);
    // Ends the gathering move, which lasts as long as the wait and could otherwise still set the
    // position alongside the path.
    engine::tween::Kill(*icon);
    Ref<engine::GameObject> object = icon->gameObject().Self();
    engine::tween::Path(*icon, std::move(path), seconds, engine::PathType::CatmullRom)
        .SetUpdate(true)
        .OnComplete([object] {
          if (object) object->SetActive(false);
        });
  }
  co_await engine::WaitForSecondsRealtime(kToArrivalSeconds);

  if (effect) {
    effect->transform().SetPosition(end);
    effect->Play();
  }
  // Reached after the same delay even when no icon could be made.
  if (action) action();
}

// Chains two half-second moves, 100 units up and then on to `end`, so the callback comes about 1 s
// after the call. All calls share the one icon, which is why a flight under way is killed first.
void FlyMoney::DoFlyItem(const std::string& itemSprite, glm::vec3 start, glm::vec3 end,
                         std::function<void()> action) {
  ZorvSoundManager::Instance()->PlaySoundFx(StringConst::SOUND_COLLECT_COIN, false);
  if (!item) {
    engine::Debug::LogWarning("No item icon to fly; the item arrives at once");
    if (action) action();
    return;
  }
  engine::tween::Kill(*item);
  item->SetPosition(start);
  if (itemImage) itemImage->SetSprite(itemSprite);
  item->gameObject().SetActive(true);
  Ref<Transform> icon = item;
  engine::tween::Move(*item, start + glm::vec3(0.f, 100.f, 0.f), 0.5f)
      .SetUpdate(true)
      .OnComplete([icon, end, action = std::move(action)] {
        if (!icon) return;
        engine::tween::Move(*icon, end, 0.5f)
            .SetUpdate(true)
            .SetEase(engine::Ease::OutQuart)
            .OnComplete([icon, action] {
              // Hidden before the callback runs, so that a callback which starts another item
              // flight does not have its icon switched off again.
              if (icon) icon->gameObject().SetActive(false);
              if (action) action();
            });
      });
}

void FlyMoney::OnAnimEnd() {
  if (animEndAction) animEndAction();
}
