// Collision world cost per fixed step on a level-like track.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/physics/character_mover.h"
#include "platform/engine/physics/collision_world.h"

namespace {

using namespace engine::physics;

// Times the collision world on a rising track of solid blocks, each with a row of triggers,
// carrying racers that own a capsule body and a trigger ball. One benchmark advances the racers,
// steps the contacts and casts five rays per racer; the other only runs capsule moves. The track
// is built before timing starts, and a racer's new position reaches the world only through Place.
constexpr int kBlocks = 30;
constexpr int kLanes = 5;
constexpr float kBlockLength = 12.f;

struct Racer {
  ColliderId body = kNoCollider;
  ColliderId ball = kNoCollider;
  float lane = 0.f;
  float z = 0.f;
  float y = 0.f;
};

struct Track {
  CollisionWorld world;
  std::vector<Racer> racers;

  explicit Track(int racerCount) {
    // Blocks of 8 x 1 x 12, end to end along +z, each a little higher than the last.
    for (int i = 0; i < kBlocks; ++i) {
      ColliderDesc block;
      block.shape = BoxShape{glm::vec3(0.f), {4.f, 0.5f, kBlockLength * 0.5f}};
      // The top of block i lies at y = 0.25 * i, its centre being one half height lower. Block 2
      // spans z from 24 to 36 with its top at 0.5.
      block.pose.position = {0.f, 0.25f * static_cast<float>(i) - 0.5f, kBlockLength * (static_cast<float>(i) + 0.5f)};
      world.Add(block);
      for (int lane = 0; lane < kLanes; ++lane) {
        ColliderDesc trigger;
        trigger.shape = BoxShape{glm::vec3(0.f), {0.6f, 1.f, 1.f}};
        // Lanes run from x = -3.2 to 3.2, inside the block's half width of 4, and the trigger's
        // lower face rests on the block's top.
        trigger.pose.position = {-3.2f + 1.6f * static_cast<float>(lane), 0.25f * static_cast<float>(i) + 1.f,
                                 kBlockLength * (static_cast<float>(i) + 0.8f)};
        trigger.isTrigger = true;
        trigger.layer = 8;
        world.Add(trigger);
      }
    }
    for (int i = 0; i < racerCount; ++i) {
      Racer r;
      r.lane = -3.2f + 1.6f * static_cast<float>(i % kLanes);
      // Spreads the racers evenly from z = 2 and keeps the last one short of 358: five racers
      // stand 71.2 apart.
      r.z = 2.f + static_cast<float>(i) * (kBlockLength * kBlocks - 4.f) / static_cast<float>(racerCount);
      ColliderDesc body;
      body.shape = CapsuleShape{glm::vec3(0.f), 0.4f, 1.8f, 1};
      body.bodyId = i;
      body.bodyIsController = true;
      body.layer = 1;
      ColliderDesc ball;
      ball.shape = SphereShape{glm::vec3(0.f), 0.5f};
      ball.bodyId = i;
      ball.isTrigger = true;
      ball.layer = 2;
      r.body = world.Add(body);
      r.ball = world.Add(ball);
      racers.push_back(r);
      // Placed after the copy into the vector, because Place writes y back into the racer it is
      // given.
      Place(racers.back());
    }
  }

  void Place(Racer& r) {
    // Truncation picks the block under z, so z must stay within the track. For z = 30 that is
    // block 2, giving y = 1.4, and the feet 0.9 lower stand on its top at 0.5.
    const int block = static_cast<int>(r.z / kBlockLength);
    r.y = 0.25f * static_cast<float>(block) + 0.9f;
    Pose pose;
    pose.position = {r.lane, r.y, r.z};
    world.SetPose(r.body, pose);
    // The same pose is shifted for the ball, so these offsets count from the body's position set
    // just before.
    pose.position.z += 1.f;
    pose.position.y -= 0.4f;
    world.SetPose(r.ball, pose);
  }

  void Advance() {
    for (Racer& r : racers) {
      r.z += 0.1f;
      // Wrapping at 359 back to 1 keeps the block index in Place below 30.
      if (r.z > kBlockLength * kBlocks - 1.f) r.z = 1.f;
      Place(r);
    }
  }

  std::size_t Probe() const {
    std::size_t hits = 0;
    for (const Racer& r : racers) {
      // Starting 0.01 above the block's top lets the 0.02 ray cross the surface and end 0.01
      // beneath it.
      const glm::vec3 feet(r.lane, r.y - 0.9f + 0.01f, r.z);
      hits += world.Raycast(feet, {0.f, -1.f, 0.f}, 0.02f, kAllLayers, false).has_value();
      hits += world.Raycast(feet, {0.f, -1.f, 0.f}, 5.f, kAllLayers, false).has_value();
      hits += world.Raycast(feet + glm::vec3(0.f, 1.f, 0.f), {0.f, 0.f, 1.f}, 20.f).has_value();
      hits += world.Raycast(feet + glm::vec3(0.f, 1.f, 0.f), {0.5f, 0.f, 1.f}, 20.f).has_value();
      hits += world.Raycast(feet + glm::vec3(0.f, 1.f, 0.f), {-0.5f, 0.f, 1.f}, 20.f).has_value();
    }
    return hits;
  }
};

void BM_StepContactsAndProbes(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    track.Advance();
    auto events = track.world.StepContacts();
    benchmark::DoNotOptimize(events);
    benchmark::DoNotOptimize(track.Probe());
  }
  // Counts one item per racer and iteration, so the rates for different racer counts can be
  // compared.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepContactsAndProbes)->Arg(5)->Arg(50)->Arg(500);

void BM_MoveCapsulePerRacer(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const Racer& r : track.racers) {
      ControllerCapsule cap;
      cap.center = {r.lane, r.y + 0.01f, r.z};
      cap.height = 1.8f;
      cap.radius = 0.4f;
      // The result is not applied to the racer or the world, so each iteration repeats the same
      // moves from the same places.
      auto result = MoveCapsule(track.world, r.body, cap, {0.f, -0.003f, 0.1f}, 0.4f, 45.f, 0.08f);
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveCapsulePerRacer)->Arg(5)->Arg(50)->Arg(500);

}  // namespace
