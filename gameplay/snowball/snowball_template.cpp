/*
 * Assembles a ball from child objects and wires their components into the Snowball fields.
 * BuildSnowball places and sets up the parts through three small helpers. CopySnowball first
 * builds a fresh ball, then writes the source's pose, size and growth settings over the defaults,
 * so the copy has its own parts and shares none with the source.
 */
#include "gameplay/snowball/snowball_template.h"

#include <string>

#include "gameplay/snowball/snowball_raycast.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/layers.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

Transform& Part(const std::string& name, Transform& ball, glm::vec3 at = glm::vec3(0.f)) {
  auto o = GameObject::Create(name, &ball);
  o->transform().SetLocalPosition(at);
  return o->transform();
}

Ref<engine::ParticleSystem> Burst(const std::string& name, Transform& ball, bool looping, glm::vec3 at) {
  auto ps = Part(name, ball, at).gameObject().AddComponent<engine::ParticleSystem>();
  // With playOnAwake off, an effect waits until the ball plays it.
  ps->playOnAwake = false;
  ps->looping = looping;
  return ps;
}

Ref<engine::AudioSource> Voice(const std::string& name, Transform& ball, const char* clip) {
  auto source = Part(name, ball).gameObject().AddComponent<engine::AudioSource>();
  source->clip = engine::ClipLibrary::Get().Find(clip);
  source->spatialBlend = 1.f;
  return source;
}

}  // namespace

Ref<Snowball> BuildSnowball(Transform& parent) {
  auto object = GameObject::Create("Snowball", &parent);
  auto ball = object->AddComponent<Snowball>();
  Transform& t = object->transform();
  t.SetLocalPosition(ball->defaultPos);
  // Scale 0 agrees with a new ball's size of 0 and isAppeared being false.
  t.SetLocalScale(glm::vec3(0.f));
  object->AddComponent<engine::Rigidbody>()->isKinematic = true;

  // The ball's bottom stays on the ground whatever its size.
  ball->sphere = Part("Sphere", t, {0.f, 0.5f, 0.f}).Self<Transform>();
  // This has to be a direct child, because the trigger handlers take the collider's parent as the
  // ball. Its height equals its radius: at scale 2 both become 1 and the bottom stays at 0.
  Transform& colliderPart = Part("Collider", t, {0.f, 0.5f, 0.f});
  colliderPart.gameObject().SetLayer(engine::Layers::Snowball);
  auto collider = colliderPart.gameObject().AddComponent<engine::SphereCollider>();
  collider->isTrigger = true;
  collider->radius = 0.5f;
  ball->sphereCollider = collider;
  auto probe = Part("Probe", t).gameObject().AddComponent<SnowballRaycast>();
  // Layer Snowball is left out, so a ball's own collider does not count as ground.
  probe->layerRaycast = engine::LayerMask::GetMask({"Default", "SnowGround"});
  ball->snowballRaycast = probe;
  ball->trailTransform = Part("Trail", t, {0.f, 0.01f, -0.3f}).Self<Transform>();
  ball->playerRollTopTransform = Part("RollTopPos", t, {0.f, 1.f, 0.f}).Self<Transform>();
  ball->hitEffect = Burst("HitEffect", t, false, {0.f, 0.5f, 0.f});
  ball->moveEffect = Burst("MoveEffect", t, true, glm::vec3(0.f));
  ball->speedUpParticle = Burst("SpeedUp", t, true, {0.f, 0.5f, 0.f});
  ball->snowHitAudioSource = Voice("HitSound", t, "snowball_hit");
  ball->snowDecreaseAudioSource = Voice("ShrinkSound", t, "snowSfx");
  return ball;
}

Ref<Snowball> CopySnowball(const Snowball& ball, Transform& parent) {
  auto copy = BuildSnowball(parent);
  GameObject& object = copy->gameObject();
  object.SetName(ball.gameObject().name());
  object.SetLayer(ball.gameObject().layer());
  const Transform& from = ball.transform();
  copy->transform().SetLocalPosition(from.localPosition());
  copy->transform().SetLocalRotation(from.localRotation());
  copy->transform().SetLocalScale(from.localScale());
  copy->ID = ball.ID;
  copy->ScaleToApear = ball.ScaleToApear;
  copy->distanceFactor = ball.distanceFactor;
  copy->maxScale = ball.maxScale;
  // Without this flag a copy of a visible ball would play the appearance on its next growth.
  copy->isAppeared = ball.isAppeared;
  copy->SetCurrentScale(ball.CurrentScale());
  return copy;
}
