/*
 * Turns an existing block part into a boss or mini boss by adding components to it. The
 * registration binds each kind name to a dressing function that takes the part and its JSON data.
 * Both functions first check the trigger box, and only the boss reads the data, for its animator
 * controller and roar clip.
 */
#include "gameplay/creatures/creature_kinds.h"

#include <string>

#include <nlohmann/json.hpp>

#include "foundation/constants/string_const.h"
#include "gameplay/creatures/boss.h"
#include "gameplay/creatures/creature_templates.h"
#include "gameplay/map/block_kinds.h"
#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/log/debug_log.h"

namespace {

// Falls back without a message when the data is no object, the field is absent or its value is not
// a string.
std::string Named(const nlohmann::json& data, const char* field, const std::string& fallback) {
  if (data.is_object() && data.contains(field) && data[field].is_string()) return data[field].get<std::string>();
  return fallback;
}

// The volume the kicked ball enters; a solid box is made a trigger.
void NeedTrigger(engine::GameObject& part, const char* kind) {
  // A missing box is only logged, not added, and the part is still dressed afterwards.
  auto box = part.GetComponent<engine::BoxCollider>();
  if (!box) {
    engine::Debug::LogError(std::string(kind) + " '" + part.name() + "' has no box collider; no ball can reach it");
  } else if (!box->isTrigger) {
    engine::Debug::LogWarning(std::string(kind) + " '" + part.name() + "': its box collider is made a trigger");
    box->isTrigger = true;
  }
}

void DressBoss(engine::GameObject& part, const nlohmann::json& data) {
  NeedTrigger(part, "Boss");
  auto animator = part.AddComponent<engine::Animator>();
  if (auto controller = engine::LoadAnimatorController(Named(data, "controller", creatures::kBossController)))
    animator->SetController(controller);
  auto roar = part.AddComponent<engine::AudioSource>();
  const std::string clip = Named(data, "roar", StringConst::SOUND_MONSTER_ROAR);
  roar->clip = engine::ClipLibrary::Get().Find(clip);
  if (!roar->clip) engine::Debug::LogError("Boss '" + part.name() + "': no sound clip \"" + clip + "\" to roar with");
  roar->spatialBlend = 1.f;
  // Added last, so the animator and the audio source are already on the part.
  part.AddComponent<Boss>();
}

void DressMiniBoss(engine::GameObject& part, const nlohmann::json&) {
  NeedTrigger(part, "Mini boss");
  part.AddComponent<MiniBoss>();
}

}  // namespace

void RegisterCreatureKinds() {
  RegisterPartKind("boss", DressBoss);
  RegisterPartKind("miniBoss", DressMiniBoss);
}
