/*
 * Keeps a chosen option index in step with its caption and runs the pop-up list that changes it. A
 * click calls Show, which builds a blocker, a list and its items under the topmost canvas.
 * Clicking an item goes through OnSelectItem to SetValue and then Hide, while clicking the blocker
 * goes straight to Hide. Creation and destruction pass through virtual methods, so Show and Hide
 * allow for overrides that return nothing.
 */
#include "platform/engine/ui/dropdown.h"

#include <algorithm>

#include "platform/engine/log/debug_log.h"
#include "platform/engine/ui/ui_tree.h"

namespace engine {

int Dropdown::Clamped(int value) const {
  // std::clamp needs a low bound no greater than the high one, and no options would make the high
  // bound -1. With three options, 7 becomes 2 and -4 becomes 0.
  if (options.empty()) return 0;
  return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Set(int value, bool notify) {
  const int next = Clamped(value);
  // Compared after clamping: with three options and value 2, asking for 9 changes nothing and
  // raises no event.
  if (next == value_) return;
  value_ = next;
  RefreshShownValue();
  // Comes last, so listeners already see the new value and caption.
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int value) { Set(value, true); }
void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // Clamped again because options is public and may have shrunk since value_ was set; value_
  // itself is left as it is.
  const DropdownOption* shown = options.empty() ? nullptr : &options[static_cast<size_t>(Clamped(value_))];
  if (captionText) captionText->text = shown ? shown->text : std::string();
  if (captionImage) {
    captionImage->SetSprite(shown ? shown->sprite : std::string());
    // An image with an empty sprite name would draw as a plain rectangle, so it is disabled
    // instead.
    captionImage->SetEnabled(!captionImage->sprite.empty());
  }
}

void Dropdown::OnEnable() { RefreshShownValue(); }
void Dropdown::OnDisable() { Hide(); }

void Dropdown::OnPointerClick(PointerEventData& /*event*/) { Show(); }

void Dropdown::Show() {
  if (!IsInteractable() || IsExpanded()) return;
  auto canvas = GetComponentInParent<Canvas>();
  if (!canvas) {
    Debug::LogWarning("Dropdown '" + ui::PathOf(gameObject()) + "' is not under a canvas; its list cannot open");
    return;
  }
  auto root = canvas->rootCanvas();
  // Made before the list, so that the list is the later sibling and lies on top, where its items
  // get the taps.
  blocker_ = CreateBlocker(*root);
  list_ = CreateDropdownList(root->transform());
  if (!list_) {
    // Without a list, a blocker left behind would go on covering the canvas.
    DestroyBlocker(blocker_);
    blocker_.Reset();
    return;
  }
  items_.clear();
  // Items an override declines to make are skipped, so a position in items_ may differ from the
  // option index; DropdownItem::index holds the latter.
  for (size_t i = 0; i < options.size(); ++i)
    if (auto item = CreateItem(list_->transform(), static_cast<int>(i), options[i])) items_.push_back(item);
}

void Dropdown::Hide() {
  if (!list_.IsSet() && !blocker_.IsSet()) return;
  // The members are cleared before anything is destroyed, so a nested Hide from a destroy override
  // returns at once. Items go before the list, while their parent still exists.
  auto blocker = blocker_;
  auto list = list_;
  auto items = items_;
  blocker_.Reset();
  list_.Reset();
  items_.clear();
  if (blocker) DestroyBlocker(blocker);
  for (auto& item : items)
    if (item) DestroyItem(item);
  if (list) DestroyDropdownList(list);
}

void Dropdown::OnSelectItem(int index) {
  // Listeners run while the list is still open. If one calls Hide itself, the call below finds
  // nothing to do; choosing the current value just closes the list.
  SetValue(index);
  Hide();
}

// ---- the default list ----

namespace {
void Remove(const Ref<GameObject>& object) {
  if (!object) return;
  // Deactivated first, so the object stops showing and taking taps without depending on when
  // Destroy takes effect.
  object->SetActive(false);
  Destroy(object);
}
}  // namespace

Ref<GameObject> Dropdown::CreateBlocker(Canvas& rootCanvas) {
  auto blocker = CreateUiObject("Blocker", &rootCanvas.transform());
  auto rect = blocker->GetComponent<RectTransform>();
  rect->anchorMin = glm::vec2(0.f);
  rect->anchorMax = glm::vec2(1.f);
  rect->sizeDelta = glm::vec2(0.f);
  auto image = blocker->AddComponent<Image>();
  // Fully transparent, yet the image is needed: its raycastTarget, on by default, is what catches
  // the taps.
  image->color = glm::vec4(0.f);
  blocker->AddComponent<DropdownBlocker>()->owner = Self<Dropdown>();
  return blocker;
}

void Dropdown::DestroyBlocker(const Ref<GameObject>& blocker) { Remove(blocker); }

Ref<GameObject> Dropdown::CreateDropdownList(Transform& canvasRoot) {
  auto self = GetComponent<RectTransform>();
  auto list = CreateUiObject("Dropdown List", &canvasRoot);
  auto rect = list->GetComponent<RectTransform>();
  const float width = self ? self->size().x : 0.f;
  const float height = itemHeight * static_cast<float>(options.size());
  rect->sizeDelta = {width, height};
  list->AddComponent<Image>();
  if (self) {
    // Below the control, or above it when the screen ends first.
    const auto corners = self->WorldCorners();
    const glm::vec3 bottom = (corners[0] + corners[3]) * 0.5f;
    const glm::vec3 top = (corners[1] + corners[2]) * 0.5f;
    const float scale = canvasRoot.lossyScale().y;
    // The height is in canvas units and the corners in pixels, hence the scale. Three items of 80
    // at scale 0.5 need 120 pixels; a control whose bottom is at y 100 would leave -20, so the
    // list opens upward.
    if (bottom.y - height * scale >= 0.f) {
      rect->pivot = {0.5f, 1.f};
      rect->SetPosition(bottom);
    } else {
      rect->pivot = {0.5f, 0.f};
      rect->SetPosition(top);
    }
  }
  return list;
}

void Dropdown::DestroyDropdownList(const Ref<GameObject>& list) { Remove(list); }

Ref<GameObject> Dropdown::CreateItem(Transform& list, int index, const DropdownOption& option) {
  auto item = CreateUiObject("Item " + std::to_string(index) + ": " + option.text, &list);
  auto rect = item->GetComponent<RectTransform>();
  rect->anchorMin = {0.f, 1.f};
  rect->anchorMax = {1.f, 1.f};
  rect->pivot = {0.5f, 1.f};
  rect->sizeDelta = {0.f, itemHeight};
  // Measured down from the list's top edge: with itemHeight 80, item 2 starts at -160 and ends at
  // -240.
  rect->anchoredPosition = {0.f, -itemHeight * static_cast<float>(index)};
  item->AddComponent<Image>();
  auto component = item->AddComponent<DropdownItem>();
  component->owner = Self<Dropdown>();
  component->index = index;
  component->selected = index == value_;

  auto label = CreateUiObject("Item Label", &item->transform());
  auto labelRect = label->GetComponent<RectTransform>();
  labelRect->anchorMin = glm::vec2(0.f);
  labelRect->anchorMax = glm::vec2(1.f);
  labelRect->sizeDelta = glm::vec2(0.f);
  component->text = label->AddComponent<Text>();
  component->text->text = option.text;
  // Lets taps on the text reach the item's own image, beside the DropdownItem that handles them.
  component->text->raycastTarget = false;

  if (!option.sprite.empty()) {
    auto picture = CreateUiObject("Item Image", &item->transform());
    auto pictureRect = picture->GetComponent<RectTransform>();
    pictureRect->anchorMin = {0.f, 0.5f};
    pictureRect->anchorMax = {0.f, 0.5f};
    pictureRect->pivot = {0.f, 0.5f};
    pictureRect->sizeDelta = glm::vec2(itemHeight);
    component->image = picture->AddComponent<Image>();
    component->image->SetSprite(option.sprite);
    component->image->raycastTarget = false;
  }
  return item;
}

void Dropdown::DestroyItem(const Ref<GameObject>& /*item*/) {}  // goes with the list

void DropdownItem::OnPointerClick(PointerEventData& /*event*/) {
  // The list hangs under the root canvas rather than the dropdown, so the owner is checked before
  // use.
  if (owner) owner->OnSelectItem(index);
}

void DropdownBlocker::OnPointerClick(PointerEventData& /*event*/) {
  if (owner) owner->Hide();
}

}  // namespace engine
