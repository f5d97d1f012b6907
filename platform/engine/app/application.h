#pragma once
// The application as the game sees it: identity, frame-rate target, focus, URLs.
#include <string>
#include <vector>

namespace engine {

// What the game runs on; the headless game stands in for an Android phone.
enum class RuntimePlatform { Android, IPhonePlayer, Editor };

class Application {
 public:
  std::string identifier = "com.frostroll.game";
  std::string version = "1.0.0";
  RuntimePlatform platform = RuntimePlatform::Android;
  std::string systemLanguage = "English";  // the platform's language setting
  int targetFrameRate = -1;
  bool focused = true;
  bool paused = false;
  bool internetReachable = true;

  // Recorded, never executed.
  void OpenURL(const std::string& url) { openedUrls.push_back(url); }
  std::vector<std::string> openedUrls;

  static Application& Get();
};

}  // namespace engine
