/*
 * Looks up a lane's parts by path and dresses them for the lane builders. A part that is not there
 * comes back as an empty reference, which Effect passes through, so the two can be chained without
 * a check between them.
 */
#include "gameplay/lanes/lane_parts.h"

#include <map>

#include "platform/engine/core/per_engine.h"

namespace {
using Controllers = std::map<std::string, std::shared_ptr<const engine::AnimatorController>>;
const engine::PerEngine<Controllers> controllers;
}  // namespace

namespace lane_parts {

engine::Ref<engine::GameObject> Obj(engine::GameObject& at, const std::string& path) {
  auto t = at.transform().Find(path);
  return t ? t->gameObject().Self() : engine::Ref<engine::GameObject>();
}

engine::Ref<engine::ParticleSystem> Effect(const engine::Ref<engine::GameObject>& object, bool looping) {
  if (!object) return nullptr;
  auto fx = object->AddComponent<engine::ParticleSystem>();
  fx->playOnAwake = false;
  fx->Stop(true);  // made outside a build, it has played already
  fx->looping = looping;
  if (!looping) {
    fx->duration = 0.5f;
    fx->rateOverTime = 0.f;
    fx->bursts = {engine::ParticleBurst{0.f, 12}};
  }
  return fx;
}

std::shared_ptr<const engine::AnimatorController> Controller(const std::string& path) {
  auto& cache = controllers.get();
  auto found = cache.find(path);
  // A failed load is stored as an empty pointer too, so a broken file is read once and not again
  // for each lane.
  if (found == cache.end()) found = cache.emplace(path, engine::LoadAnimatorController(path)).first;
  return found->second;
}

}  // namespace lane_parts
