/*
 * Shows and hides the parts of a block. Calls go through one helper that skips unset references,
 * so a block may lack any of these parts; the banner or video choice is drawn afresh on each
 * enable.
 */
#include "gameplay/map/map_block_controller.h"

#include <string>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/random/random.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

}  // namespace

void MapBlockController::SetMap(int id) {
  if (id < 0 || id >= static_cast<int>(listMapObject.size()))
    engine::Debug::LogWarning("Block " + gameObject().name() + " has no decoration " + std::to_string(id) +
                              " (it has " + std::to_string(listMapObject.size()) + ")");
  // An id out of range equals no index, so it hides them all: with 3 entries, id 3 warns and
  // leaves none shown.
  for (size_t i = 0; i < listMapObject.size(); ++i) Show(listMapObject[i], static_cast<int>(i) == id);
}

void MapBlockController::LockBack() { Show(back, true); }

void MapBlockController::ActiveSoldier() { Show(soldierObject, true); }

void MapBlockController::OnEnable() {
  showsBanners_ = engine::Random::Shared().Range(0, 2) == 0;
  if (listVideo.size() < listBanner.size())
    engine::Debug::LogWarning("Block " + gameObject().name() + " has " + std::to_string(listBanner.size()) +
                              " banners but only " + std::to_string(listVideo.size()) + " videos");
  // The banners set the count, so one without a video partner leaves its place dark when videos
  // are drawn.
  for (size_t j = 0; j < listBanner.size(); ++j) {
    Show(listBanner[j], showsBanners_);
    if (j < listVideo.size()) Show(listVideo[j], !showsBanners_);
  }
}
