#pragma once
// The racer tests' small race with the creatures added: an animal manager whose pools copy
// the shipped creature templates, and the race's coin pool for the rings of tame animals.
#include <string>

#include "gameplay/coins/coin.h"
#include "gameplay/coins/coin_template.h"
#include "gameplay/creatures/animal.h"
#include "gameplay/creatures/animal_manager.h"
#include "gameplay/creatures/creature_templates.h"
#include "gameplay/creatures/doll.h"
#include "services/analytics/firebase_log.h"
#include "tests/gameplay/racers/racer_world.h"

namespace creaturetest {

using namespace racertest;

class CreatureWorld : public RacerWorld {
 protected:
  Ref<AnimalManager> manager;

  void OpenCreatures(int bots = 1, uint64_t seed = 7) {
    Open(bots, 1, 0, seed);
    auto object = GameObject::Create("AnimalManager");
    manager = object->AddComponent<AnimalManager>();
    creatures::BuildCreaturePools(*manager, creatures::LoadCreatureContent(), &object->transform());
    gm->animalManager = manager;
    gm->coinPool = coins::BuildCoinPool();
    GameObject::Create("Firebase")->AddComponent<FirebaseLog>();  // the human's bites are events
    Frames(1);  // the manager starts and listens
  }

  // An animal of the pool's kind at `at`, ferocious or tame as asked. Held still (its
  // agent off) unless `walks`, with a small box so the tests say what it touches.
  Ref<Animal> Spawn(const Ref<ItemPoolManager>& pool, glm::vec3 at, bool ferocious, bool walks = false) {
    auto animal = pool->GetInstance().As<Animal>();
    animal->transform().SetParent(&startBlock->transform(), true);
    animal->transform().SetPosition(at);
    animal->IsFerocious = ferocious;
    auto box = animal->GetComponent<BoxCollider>();
    box->size = glm::vec3(0.6f, 1.f, 0.6f);
    box->center = {0.f, 0.5f, 0.f};
    manager->listSpawnedAnimal.push_back(animal);
    Frames(1);  // its start: the agent on, its zone shown
    if (!walks) animal->agent()->SetEnabled(false);
    return animal;
  }

  // Moves an animal (or any object) to `at` and lets the physics see it.
  void MoveTo(engine::Component& c, glm::vec3 at, int frames = 3) {
    c.transform().SetPosition(at);
    Frames(frames);
  }

  static glm::vec3 BodyOf(Player& p) { return p.transform().position() + glm::vec3(0.5f, 0.f, 0.f); }
  // Only the ball can touch: grown, with the racer's body collider off. The animal's box
  // centre then sits on the ball's.
  glm::vec3 BallOf(Player& p, float size = 1.f) {
    p.entityMovement()->SetActiveCharacterController(false);
    p.snowball->ForceScaleTo(size, -1.f);
    Frames(12);
    return p.snowball->sphereCollider->transform().position() - glm::vec3(0.f, 0.5f, 0.f);
  }
  // A ball that belongs to nobody, as the kicked copy.
  Ref<Snowball> LooseBall(glm::vec3 at, float size = 1.f) {
    auto object = GameObject::Create("LooseBall");
    object->transform().SetPosition(at);
    object->AddComponent<Rigidbody>();
    auto ball = object->AddComponent<Snowball>();
    auto collider = GameObject::Create("Collider", &object->transform());
    collider->SetLayer(Layers::Snowball);
    auto sphere = collider->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    ball->sphereCollider = sphere;
    ball->SetCurrentScale(size);
    return ball;
  }

  int CoinsOut() const {
    int n = 0;
    Transform& pool = gm->coinPool->transform();
    for (int i = 0; i < pool.childCount(); ++i) n += pool.GetChild(i).gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  int Count(const std::string& event) const { return race.Count(event); }
};

}  // namespace creaturetest
