#pragma once
// The look of a block: its walls, the start block's back wall, decoration alternatives,
// the doll's guard post and the billboards (banner or video faces, paired by index).
#include <vector>

#include "platform/engine/core/object.h"

class MapBlockController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> listWall;
  engine::Ref<engine::GameObject> back;
  std::vector<engine::Ref<engine::GameObject>> listMapObject;
  engine::Ref<engine::GameObject> soldierObject;
  std::vector<engine::Ref<engine::GameObject>> listBanner;
  std::vector<engine::Ref<engine::GameObject>> listVideo;

  // Shows decoration `id` and hides the others.
  void SetMap(int id);
  void LockBack();
  void ActiveSoldier();

  // Each time the block is enabled it shows either all banners or all videos.
  void OnEnable() override;
  bool showsBanners() const { return showsBanners_; }

 private:
  bool showsBanners_ = true;
};
