#pragma once
// On a text element: shows an entry of the "GameString" table in the selected locale,
// and again after every locale change. Until the lookup answers the text shows the
// entry key itself (most keys are the English text).
#include <memory>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/localization/localization.h"
#include "platform/engine/ui/graphic.h"

class LocalizedText : public engine::Component {
 public:
  static constexpr const char* kTable = "GameString";

  const std::string& entry() const { return entry_; }
  void SetEntry(const std::string& entry);
  // Puts `entry` on the text: through its LocalizedText when it has one, else verbatim.
  static void Show(const engine::Ref<engine::Text>& text, const std::string& entry);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Listen();
  void Stop();
  std::string entry_;
  std::unique_ptr<engine::LocalizedString> ref_;
  int handler_ = 0;
};
