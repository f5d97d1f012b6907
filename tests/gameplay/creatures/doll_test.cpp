// The laser doll: its vision cone (the fan mesh, walls, what it sees and targets) and the
// beams that melt the target ball until its racer falls.
#include "gameplay/creatures/doll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/gameplay/creatures/creature_world.h"
#include "tests/support/log_watch.h"

namespace {

using namespace creaturetest;

class DollTest : public CreatureWorld {
 protected:
  Ref<Doll> doll;

  // A doll on the start block at `at`, its head still, looking along +z turned by `yaw`.
  void PlaceDoll(glm::vec3 at, float yaw = 0.f, int resolution = 120) {
    auto item = manager->dollPool->GetInstance();
    doll = item.As<Doll>();
    doll->rotationSpeed = 0.f;
    doll->visionCone->VisionConeResolution = resolution;
    doll->transform().SetPosition(at);
    doll->transform().SetEulerAngles({0.f, yaw, 0.f});
    manager->listSpawnedNPC.push_back(doll);
  }
  VisionCone& Cone() { return *doll->visionCone; }
  double Seen(const std::string& text) const {
    for (const auto& e : engine->log().entries())
      if (e.message.find(text) != std::string::npos) return e.time;
    return -1.0;
  }
};

TEST_F(DollTest, ABallOfOneMeltsInAboutAnEighthOfASecondThenItsRacerFalls) {
  OpenCreatures(0);
  Human().snowball->ForceScaleTo(1.f, -1.f);
  Frames(12);
  PlaceDoll({0.f, 0.f, -6.f});
  Play();
  ASSERT_TRUE(race.StepUntil([&] { return Human().snowball->CurrentScale() == 0.f; }, 2.0));
  const double on = Seen("Doll: laser on racer 0");
  const double off = Seen("Doll: racer 0's ball melted away");
  ASSERT_GE(on, 0.0);
  ASSERT_GE(off, 0.0);
  EXPECT_NEAR(off - on, 1.0 / 7.5, 0.03);  // size squared falls 0.05 x 150 a second
  EXPECT_FALSE(Human().entityMovement()->CanMove);
  EXPECT_FALSE(doll->lasering);
  EXPECT_FALSE(doll->dollLaser1->Instance);
}

TEST_F(DollTest, BeamsStartOnlyForARacerWhoCanMoveAndCarryOn) {
  OpenCreatures(0);
  Human().snowball->ForceScaleTo(3.f, -1.f);
  Frames(12);
  Human().entityMovement()->CanMove = false;
  PlaceDoll({0.f, 0.f, -6.f});
  Play();
  Human().entityMovement()->CanMove = false;
  Seconds(0.5);
  EXPECT_TRUE(Cone().target == Human().snowball);
  EXPECT_FALSE(doll->lasering);
  EXPECT_FLOAT_EQ(Human().snowball->CurrentScale(), 3.f);
  Human().entityMovement()->CanMove = true;
  Frames(2);
  ASSERT_TRUE(doll->lasering);
  // Each emitter holds a copy of its beam, looking at the ball.
  for (auto& laser : {doll->dollLaser1, doll->dollLaser2}) {
    ASSERT_TRUE(laser->Instance);
    EXPECT_TRUE(laser->LaserScript);
    EXPECT_TRUE(laser->LaserScript2);
    const glm::vec3 to = Human().snowball->transform().position() - laser->transform().position();
    EXPECT_GT(glm::dot(glm::normalize(to), laser->transform().forward()), 0.999f);
  }
  // Used up while he cannot move: no fall, the beams stay on him.
  Human().entityMovement()->CanMove = false;
  Seconds(2.0);
  EXPECT_LT(Human().snowball->CurrentScale(), 0.2f);
  EXPECT_TRUE(doll->lasering);
  // Free again while still the target: he falls at once.
  Human().entityMovement()->CanMove = true;
  Frames(1);
  EXPECT_FALSE(doll->lasering);
  EXPECT_FALSE(Human().entityMovement()->CanMove);
  EXPECT_FALSE(doll->dollLaser1->Instance);
}

TEST_F(DollTest, TheConeIsAFanMeshCutShortByWalls) {
  OpenCreatures(0);
  PlaceDoll({0.f, 0.f, -10.f}, 0.f, 3);
  auto wall = GameObject::Create("Wall");
  wall->transform().SetPosition(Cone().transform().position() + glm::vec3(0.f, 0.f, 3.f));
  wall->AddComponent<BoxCollider>()->size = {0.4f, 2.f, 0.2f};
  Frames(1);
  Cone().DrawVisionCone();
  const auto& mesh = *Cone().MeshFilter_->mesh;
  ASSERT_EQ(mesh.vertexCount(), 4);
  ASSERT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(mesh.vertices()[0], glm::vec3(0.f));
  // The middle ray stops at the wall's face; the outer ones pass it.
  EXPECT_NEAR(mesh.vertices()[2].z, 2.9f, 1e-3f);
  EXPECT_NEAR(glm::length(mesh.vertices()[1]), Cone().VisionRange, 1e-3f);
  EXPECT_NEAR(glm::length(mesh.vertices()[3]), Cone().VisionRange, 1e-3f);
  EXPECT_LT(mesh.vertices()[1].x, 0.f);
  EXPECT_FALSE(Cone().seeing());

  // The shipped resolution, and fewer than two rays drawn as two.
  for (const auto& [rays, vertices] : {std::pair{120, 121}, std::pair{1, 3}, std::pair{0, 3}, std::pair{-4, 3}}) {
    Cone().VisionConeResolution = rays;
    Cone().DrawVisionCone();
    EXPECT_EQ(Cone().MeshFilter_->mesh->vertexCount(), vertices) << rays;
    EXPECT_EQ(Cone().MeshFilter_->mesh->triangles().size(), 3u * static_cast<size_t>(vertices - 2)) << rays;
  }
  EXPECT_EQ(LogMentionCount(engine->log(), "is drawn with 2"), 1);
}

TEST_F(DollTest, EachDrawingRenewsTheVerticesOfTheSameFan) {
  OpenCreatures(0);
  PlaceDoll({0.f, 0.f, -10.f}, 0.f, 3);
  Frames(1);
  Cone().DrawVisionCone();
  auto mesh = Cone().MeshFilter_->mesh;
  ASSERT_TRUE(mesh);
  const int revision = mesh->revision();
  const std::vector<glm::vec3> open = mesh->vertices();
  // A wall in the middle ray's way: the next drawing cuts it short, and the mesh counts it.
  auto wall = GameObject::Create("Wall");
  wall->transform().SetPosition(Cone().transform().position() + glm::vec3(0.f, 0.f, 3.f));
  wall->AddComponent<BoxCollider>()->size = {0.4f, 2.f, 0.2f};
  Frames(1);
  Cone().DrawVisionCone();
  EXPECT_GT(mesh->revision(), revision);
  EXPECT_NEAR(glm::length(open[2]), Cone().VisionRange, 1e-3f);
  EXPECT_NEAR(mesh->vertices()[2].z, 2.9f, 1e-3f);
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  // A mesh put in its place gets the fan as well.
  Cone().VisionConeMesh = std::make_shared<engine::Mesh>();
  Cone().DrawVisionCone();
  EXPECT_EQ(Cone().MeshFilter_->mesh, Cone().VisionConeMesh);
  EXPECT_EQ(Cone().MeshFilter_->mesh->vertexCount(), 4);
  EXPECT_EQ(Cone().MeshFilter_->mesh->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST_F(DollTest, TurnsRedWhileItSeesARacerOrABallAndTargetsTheNearest) {
  OpenCreatures(1);
  Bot(1).transform().SetPosition({0.f, 0.f, 6.f});
  PlaceDoll({0.f, 0.f, -6.f});
  Frames(2);
  Cone().DrawVisionCone();
  EXPECT_TRUE(Cone().seeing());
  EXPECT_TRUE(Cone().meshRenderer->material == Cone().VisionConeRedMaterial);
  // Both in line: the human is nearer and hides the bot.
  EXPECT_TRUE(Cone().target == Human().snowball);
  // Turned away: nothing seen, no target.
  doll->headTf->SetLocalEulerAngles({0.f, 180.f, 0.f});
  Cone().DrawVisionCone();
  EXPECT_FALSE(Cone().seeing());
  EXPECT_FALSE(Cone().target);
  EXPECT_TRUE(Cone().meshRenderer->material == Cone().VisionConeMaterial);
}

TEST_F(DollTest, ABallSeenOnItsOwnIsTargetedThroughItsObject) {
  OpenCreatures(0);
  // The doll ahead of the human, looking back at him: his ball is in front of him.
  const glm::vec3 ball = BallOf(Human(), 1.f);
  PlaceDoll({0.f, 0.f, 6.f}, 180.f, 9);
  Cone().VisionAngle = 0.05f;  // a narrow fan on the ball's centre line
  Frames(1);
  Cone().DrawVisionCone();
  ASSERT_TRUE(Cone().target);
  EXPECT_TRUE(Cone().target == Human().snowball);
  EXPECT_GT(ball.z, Human().transform().position().z);
}

TEST_F(DollTest, AnOwnerlessBallIsSeenButNeverAimedAt) {
  OpenCreatures(0);
  Human().transform().SetPosition({10.f, 0.f, 0.f});
  auto loose = LooseBall({0.f, 0.5f, 0.f}, 1.f);
  PlaceDoll({0.f, 0.f, -6.f});
  Play();
  Seconds(0.5);
  EXPECT_TRUE(Cone().seeing());
  EXPECT_TRUE(Cone().target == loose);
  EXPECT_FALSE(doll->lasering);
  EXPECT_FLOAT_EQ(loose->CurrentScale(), 1.f);
}

TEST_F(DollTest, AMissingBeamTemplateIsReportedAndTheLaserMeltsAllTheSame) {
  OpenCreatures(0);
  ExpectLogError("no beam template 3");
  Human().snowball->ForceScaleTo(1.f, -1.f);
  Frames(12);
  PlaceDoll({0.f, 0.f, -6.f});
  doll->dollLaser1->Prefab = 3;
  Play();
  ASSERT_TRUE(race.StepUntil([&] { return Human().snowball->CurrentScale() == 0.f; }, 2.0));
  EXPECT_FALSE(doll->dollLaser1->Instance);
  EXPECT_FALSE(Human().entityMovement()->CanMove);
}

}  // namespace
