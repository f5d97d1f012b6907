#include "foundation/sound/zorv_sound_manager.h"

#include "platform/engine/core/engine.h"

void ZorvSoundManager::PlaySoundFx(const std::string& name, bool loop) {
  played.push_back({name, loop, engine::Engine::Current().time()});
}
void ZorvSoundManager::StopLoopSoundFx(const std::string&) {}
void ZorvSoundManager::StopAllSoundFx() {}
void ZorvSoundManager::PlayMusic(const std::string& name) { music = name; }
void ZorvSoundManager::StopMusic() { music.clear(); }
void ZorvSoundManager::Click() { PlaySoundFx("ui_tap"); }
void ZorvSoundManager::PlayLongHaptic(HapticTypes) {}
