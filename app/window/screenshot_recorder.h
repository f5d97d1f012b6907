#pragma once
// `frostroll play --screenshots DIR`: draws the game offscreen and writes a PNG every
// `every` seconds of game time and whenever another screen comes up (popups once their
// pop-in is over), named by game time and screen: "0012.50-home.png".
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/game/play.h"
#include "platform/render/view.h"

namespace game {

class ScreenshotRecorder : public FrameWatcher {
 public:
  static constexpr double kSettleSeconds = 0.6;  // real seconds for a screen's pop-in
  static constexpr int kWidth = 540, kHeight = 960;

  ScreenshotRecorder(std::string dir, double every) : dir_(std::move(dir)), every_(every) {}
  // Makes the folder and the offscreen view; false with the reason.
  bool Open(std::string& error);
  void AfterFrame() override;
  const std::vector<std::string>& written() const { return written_; }

 private:
  void Shoot(const std::string& screen);

  std::string dir_;
  double every_;
  std::unique_ptr<render::OffscreenView> view_;
  double nextAt_ = 0;
  std::string screen_;
  double pendingAt_ = -1;  // real time when the new screen is shot
  int scene_ = -1;
  bool raced_ = false;
  std::vector<std::string> written_;
};

}  // namespace game
