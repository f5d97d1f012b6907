#pragma once
// Hierarchy helpers shared by the UI pieces.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

GameObject* ParentOf(const GameObject& object);
// "Root/Child/Leaf".
std::string PathOf(const GameObject& object);
// The object at "Root/Child/Leaf": the first root of that name (in any loaded scene) that
// holds the rest of the path; inactive objects count.
Ref<GameObject> FindByPath(const std::string& path);

// Active, enabled components of the object that take on role H.
template <class H>
std::vector<H*> HandlersOn(GameObject& object) {
  std::vector<H*> out;
  object.ForEachComponent<Component>([&](Component& c) {
    if (c.isActiveAndEnabled())
      if (H* h = ComponentAs<H>(&c)) out.push_back(h);
  });
  return out;
}

// Whether the object has an active, enabled component of role H.
template <class H>
bool HasHandler(const GameObject& object) {
  bool found = false;
  object.ForEachComponent<Component>([&](Component& c) {
    if (!found && c.isActiveAndEnabled() && ComponentAs<H>(&c)) found = true;
  });
  return found;
}

// The first object from `start` upwards with a component of role H.
template <class H>
GameObject* FindUpwards(GameObject* start) {
  for (GameObject* o = start; o; o = ParentOf(*o))
    if (HasHandler<H>(*o)) return o;
  return nullptr;
}

// Walks the active part of a tree in drawing order (parents before children, earlier
// siblings first). `masks` holds the rectangle masks above the visited object.
using DrawVisitor = std::function<void(GameObject&, const std::vector<RectTransform*>& masks)>;
void WalkDrawOrder(GameObject& root, const DrawVisitor& visit);

}  // namespace engine::ui
