/*
 * Takes screenshots during a headless run. After each frame it compares the current screen name
 * with the last one and schedules a shot when it changed, and it also shoots at regular intervals.
 * Scheduled shots wait on real time, regular ones on game time. Open has to succeed before the
 * first frame, as it creates the view.
 */
#include "app/window/screenshot_recorder.h"

#include <cstdio>
#include <filesystem>

#include "app/window/game_looks.h"
#include "app/window/screen_names.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"

namespace game {

bool ScreenshotRecorder::Open(std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec || !std::filesystem::is_directory(dir_)) {
    error = "cannot make the folder " + dir_ + (ec ? ": " + ec.message() : "");
    return false;
  }
  view_ = render::OffscreenView::Create(GameSceneReader(), error);
  return view_ != nullptr;
}

void ScreenshotRecorder::AfterFrame() {
  engine::Engine& engine = engine::Engine::Current();
  // A new scene load starts a fresh race, so an earlier one must not turn its countdown into
  // "finish".
  if (engine.scenes().loadCount() != scene_) {
    scene_ = engine.scenes().loadCount();
    raced_ = false;
  }
  const std::string screen = CurrentScreenName(raced_);
  if (screen == "race") raced_ = true;
  if (screen != screen_) {
    screen_ = screen;
    // Screens over the race settle before they are shot; race moments are shot at once.
    const bool moment = screen == "countdown" || screen == "race" || screen == "kick" || screen == "finish";
    pendingAt_ = engine.unscaledTime() + (moment ? 0.0 : kSettleSeconds);
  }
  // A negative time means no shot is pending. Another change before the time is up replaces the
  // pending shot.
  if (pendingAt_ >= 0 && engine.unscaledTime() >= pendingAt_) {
    pendingAt_ = -1;
    Shoot(screen);
  } else if (engine.time() >= nextAt_) {
    Shoot(screen);
  }
}

void ScreenshotRecorder::Shoot(const std::string& screen) {
  engine::Engine& engine = engine::Engine::Current();
  while (nextAt_ <= engine.time()) nextAt_ += every_;
  view_->Shoot({kWidth, kHeight});
  char name[64];
  // Padded to seven characters, so files sort by time up to 9999.99 seconds.
  std::snprintf(name, sizeof name, "%07.2f-%s.png", engine.time(), screen.c_str());
  const std::string path = (std::filesystem::path(dir_) / name).string();
  std::string error;
  if (!view_->Save(path, error)) {
    engine::Debug::LogError("Screenshots: " + error);
    return;
  }
  written_.push_back(path);
}

}  // namespace game
