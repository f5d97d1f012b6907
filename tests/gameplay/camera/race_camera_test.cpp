// The race's cameras on screen: the main camera follows the human while he races, the
// ride camera takes over while a ride has it on, the end camera turns to a winning bot,
// and the height lock holds the camera's height over the kicked ball.
#include <gtest/gtest.h>

#include "gameplay/camera/lock_camera_y.h"
#include "platform/engine/camera/virtual_camera.h"
#include "platform/engine/input/joystick.h"
#include "platform/engine/ui/camera.h"
#include "tests/gameplay/flow/race_scene_fixture.h"

namespace {

using engine::Camera;
using engine::Transform;

class RaceCamera : public RaceSceneTest {
 protected:
  void SetUp() override {
    Setup s;
    s.level = 1;
    Open(s);
  }
  Transform& Eye() {
    auto eye = Camera::main();
    EXPECT_TRUE(eye);
    return eye->transform();
  }
  // 0 when the main camera looks straight at the point.
  float AimError(const glm::vec3& p) {
    return 1.f - glm::dot(Eye().forward(), glm::normalize(p - Eye().position()));
  }
  // The eye stands at target + offset and looks at `aim` (the target itself when none).
  void ExpectFollows(const Transform& target, const glm::vec3& offset, const Transform* aim = nullptr) {
    EXPECT_NEAR(glm::length(Eye().position() - (target.position() + offset)), 0.f, 1e-3f);
    EXPECT_LT(AimError((aim ? *aim : target).position()), 1e-3f);
  }
  // The race camera: behind the human, looking down the track past him.
  void ExpectRaceCamera() {
    ASSERT_TRUE(gm()->gameCam->LookAt);
    ExpectFollows(gm()->player->transform(), gm()->gameCam->followOffset, gm()->gameCam->LookAt.Get());
  }
};

TEST_F(RaceCamera, TheMainCameraFollowsTheHumanThroughTheRace) {
  StartRace();
  Transform& human = gm()->player->transform();
  const glm::vec3 start = human.position();
  engine::Joystick::Get("movement").Set(0.3f, 1.f);
  engine().RunFor(1.5);
  ASSERT_GT(human.position().z - start.z, 3.f);
  ExpectRaceCamera();
  // The name labels face the camera that moves.
  EXPECT_LT(glm::length(glm::vec3(gm()->player->playerNameCanvas->rotation() * glm::vec3(0, 0, 1)) - Eye().forward()),
            0.05f);
}

TEST_F(RaceCamera, TheRideCameraTakesOverWhileARideHasItOn) {
  StartRace();
  Player& human = *gm()->player;
  human.SetActiveBridgeCam(true);
  engine().Frame();
  ASSERT_TRUE(human.BridgeCam);
  EXPECT_NEAR(glm::length(Eye().position() - human.BridgeCam->transform().position()), 0.f, 1e-3f);
  EXPECT_LT(AimError(human.transform().position()), 1e-3f);
  human.SetActiveBridgeCam(false);
  engine().Frame();
  ExpectRaceCamera();
}

TEST_F(RaceCamera, AtABotsFinishTheMainCameraTurnsToTheWinner) {
  StartRace();
  Player& bot = Racer(2);
  gm()->SetIsPlaying(false);
  gm()->SetEndCam(bot.transform().Self<Transform>(), true);
  engine().RunFor(0.9);
  ExpectRaceCamera();  // the race camera for a second
  engine().RunFor(0.2);
  ASSERT_TRUE(gm()->endCam);
  ExpectFollows(bot.transform(), gm()->endCam->followOffset);
}

TEST_F(RaceCamera, TheHeightLockHoldsTheCameraHeightOverTheKickedBall) {
  StartRace();
  engine().Frame();
  const float height = Eye().position().y;
  auto ball = engine::GameObject::Create("KickedBall");
  ball->transform().SetPosition(gm()->player->transform().position() + glm::vec3(0.f, 0.f, 2.f));
  gm()->SetCamTarget(ball->transform().Self<Transform>());
  gm()->LockCamY(true);
  for (int i = 0; i < 30; ++i) {
    ball->transform().SetPosition(ball->transform().position() + glm::vec3(0.f, 0.2f, 0.5f));
    engine().Frame();
  }
  EXPECT_FLOAT_EQ(Eye().position().y, height);
  EXPECT_NEAR(Eye().position().z, ball->transform().position().z + gm()->gameCam->followOffset.z, 1e-3f);
}

}  // namespace
