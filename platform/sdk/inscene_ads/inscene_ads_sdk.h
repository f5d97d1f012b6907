#pragma once
// Stand-in for the in-scene ads SDK, of which the game only calls the initialisation.
namespace sdk {

class InSceneAdsSdk {
 public:
  static InSceneAdsSdk& Get();
  void Initialize() { ++initializations_; }
  int initializations() const { return initializations_; }

 private:
  int initializations_ = 0;
};

}  // namespace sdk
