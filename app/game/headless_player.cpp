#include "app/game/headless_player.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/log/debug_log.h"
#include "platform/engine/scene/scene_manager.h"
#include "screens/ui_manager.h"

namespace game {

namespace {
constexpr double kReactionSeconds = 0.5;  // a person takes a moment before tapping
}

void HeadlessPlayer::Look() {
  auto& engine = engine::Engine::Current();
  const int loads = engine.scenes().loadCount();
  if (loads != scenesSeen_) {
    scenesSeen_ = loads;
    tappedStart_ = false;
    homeSince_ = -1;
  }
  if (engine.scenes().activeSceneName() != "Game" || !UIManager::HasInstance()) return;
  auto ui = UIManager::Instance();
  if (!tappedStart_ && ui->IsActive(UIType::START) && ui->startUI) {
    if (homeSince_ < 0) homeSince_ = engine.unscaledTime();
    if (engine.unscaledTime() - homeSince_ < kReactionSeconds) return;
    tappedStart_ = true;
    engine::Debug::Log("Player: taps Start");
    ui->startUI->OnClickStart();
  }
  (void)mode_;
}

}  // namespace game
