#pragma once
// Sound effects, music and haptics by name. (Thin for now: it records what is asked.)
#include <string>
#include <vector>

#include "foundation/singleton/singleton.h"

enum class HapticTypes { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact };

class ZorvSoundManager : public ZorvSingleton<ZorvSoundManager> {
 public:
  inline static bool is_fx_muted = false;

  void Awake() override {
    dontDestroyOnLoad = true;
    ZorvSingleton::Awake();
  }

  void PlaySoundFx(const std::string& name, bool loop = false);
  void StopLoopSoundFx(const std::string& name);
  void StopAllSoundFx();
  void PlayMusic(const std::string& name);
  void StopMusic();
  void Click();
  void PlayLongHaptic(HapticTypes type);

  struct Played {
    std::string name;
    bool loop;
    double time;
  };
  std::vector<Played> played;
  std::string music;
};
