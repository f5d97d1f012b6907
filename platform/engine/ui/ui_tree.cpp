/*
 * Turns objects into slash-separated paths and back, and walks a tree in drawing order. The walk
 * shares one stack of masks down the recursion, so the list a visitor receives changes as the walk
 * goes on.
 */
#include "platform/engine/ui/ui_tree.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::ui {

GameObject* ParentOf(const GameObject& object) {
  Transform* p = object.transform().parent();
  return p ? &p->gameObject() : nullptr;
}

std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (GameObject* o = ParentOf(object); o; o = ParentOf(*o)) path = o->name() + "/" + path;
  return path;
}

Ref<GameObject> FindByPath(const std::string& path) {
  const size_t slash = path.find('/');
  const std::string rootName = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  for (const auto& root : Engine::Current().Roots()) {
    if (root->IsDestroyed() || root->name() != rootName) continue;
    if (rest.empty()) return root->Self();
    // A root that lacks the rest does not end the search, since a later root may share its name.
    if (auto found = root->transform().Find(rest)) return found->gameObject().Self();
  }
  return {};
}

namespace {
void Walk(GameObject& object, std::vector<RectTransform*>& masks, const DrawVisitor& visit) {
  // Checking activeSelf is enough here, because an inactive parent has already stopped the walk.
  if (!object.activeSelf() || object.IsDestroyed()) return;
  bool pushed = false;
  if (auto mask = object.GetComponent<RectMask>(); mask && mask->enabled())
    if (auto rect = object.GetComponent<RectTransform>()) {
      // Pushed before the visit, so an object's own mask is the last in the list it is visited
      // with.
      masks.push_back(rect.Get());
      pushed = true;
    }
  visit(object, masks);
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i).gameObject(), masks, visit);
  if (pushed) masks.pop_back();
}
}  // namespace

void WalkDrawOrder(GameObject& root, const DrawVisitor& visit) {
  if (!root.activeInHierarchy()) return;
  std::vector<RectTransform*> masks;
  Walk(root, masks, visit);
}

}  // namespace engine::ui
