// The contact sorting shared by coins and creatures: which handler hears the human's
// body, a bot's body and a ball, what it remembers of the racer, and what is ignored.
#include "gameplay/creatures/obstacle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/gameplay/racers/racer_world.h"

namespace {

using namespace racertest;

// Each call appends its own word, so one string shows which handler ran, in which order and how
// often. A contact handed on twice would read "player;player;" and fail the exact comparison.
class RecordingObstacle : public Obstacle {
 public:
  std::string heard;
  void DoOnTriggerPlayer() override { heard += "player;"; }
  void DoOnTriggerEnemy() override { heard += "enemy;"; }
  void OnTriggerSnowballEnter() override { heard += "ball;"; }
};

class ObstacleContacts : public RacerWorld {
 protected:
  Ref<RecordingObstacle> obstacle;

  void SetUp() override {
    Open(1);
    auto object = GameObject::Create("Obstacle");
    // Fifteen units down the track is out of the racers' reach, so nothing is heard until a test
    // moves the obstacle. The last test returns it here to end a contact.
    object->transform().SetPosition({0.f, 0.f, 15.f});
    auto box = object->AddComponent<BoxCollider>();
    box->size = glm::vec3(0.6f);
    box->isTrigger = true;
    obstacle = object->AddComponent<RecordingObstacle>();
    Frames(2);
  }

  void MoveTo(glm::vec3 at) {
    obstacle->transform().SetPosition(at);
    Frames(3);
  }
  // At 0.8 above the racer's position the 0.6 box spans heights 0.5 to 1.1, which meets the body.
  static glm::vec3 BodyOf(Player& p) { return p.transform().position() + glm::vec3(0.f, 0.8f, 0.f); }
  // Only the ball can touch: grown, with the racer's body collider off.
  glm::vec3 BallOf(Player& p) {
    p.entityMovement()->SetActiveCharacterController(false);
    p.snowball->ForceScaleTo(1.f, -1.f);
    // The ball needs some frames to take its new size; the collider's position is read only
    // afterwards, so that the point fits the grown ball.
    Frames(12);
    return p.snowball->sphereCollider->transform().position();
  }
};

// Declared ahead because the two types need each other: a case's function takes a Sorting, and
// Sorting derives from an interface over the case.
class Sorting;

struct ContactCase {
  const char* name;
  // A function and not a fixed point, since the racers exist only once SetUp has run and a ball
  // has to be grown first.
  std::function<glm::vec3(Sorting&)> where;
  int racer;  // -1: no racer is remembered
  const char* heard;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

// The helpers are public because the lambdas in the table call them from outside the class.
class Sorting : public ObstacleContacts, public ::testing::WithParamInterface<ContactCase> {
 public:
  glm::vec3 Body(int id) { return BodyOf(*gm->listPlayer().at(static_cast<size_t>(id))); }
  glm::vec3 Ball(int id) { return BallOf(*gm->listPlayer().at(static_cast<size_t>(id))); }
  // A ball that passes the layer test but has no racer behind it: it has the Snowball component
  // and a trigger on the Snowball layer, yet no Player. The contact has to be dropped without an
  // error.
  glm::vec3 LooseBall() {
    auto object = GameObject::Create("LooseBall");
    object->transform().SetPosition({6.f, 0.f, 6.f});
    object->AddComponent<Rigidbody>();
    object->AddComponent<Snowball>();
    auto collider = GameObject::Create("Collider", &object->transform());
    collider->SetLayer(Layers::Snowball);
    collider->AddComponent<SphereCollider>()->isTrigger = true;
    return collider->transform().position();
  }
  // A solid body left on the layer it was created with, so it is neither ball nor racer to the
  // sorting.
  glm::vec3 DefaultBody() {
    auto object = GameObject::Create("Crate");
    object->transform().SetPosition({-6.f, 0.f, 6.f});
    object->AddComponent<Rigidbody>();
    object->AddComponent<BoxCollider>();
    return object->transform().position();
  }
};

TEST_P(Sorting, SendsEachContactToItsHandler) {
  const ContactCase& c = GetParam();
  // The contact point comes first because finding it may create objects or run frames; the
  // obstacle stays out at z = 15 meanwhile.
  const glm::vec3 at = c.where(*this);
  MoveTo(at);
  EXPECT_EQ(obstacle->heard, c.heard);
  EXPECT_EQ(engine->log().Count(LogLevel::Error), 0u);
  // The test has to stop here for -1: cast to size_t it becomes a huge index, and at() would
  // throw.
  if (c.racer < 0) {
    EXPECT_FALSE(obstacle->player.IsSet());
    return;
  }
  Player& racer = *gm->listPlayer().at(static_cast<size_t>(c.racer));
  // Racer and ball are both remembered whichever of them touched, so a body contact also knows the
  // ball and a ball contact also knows its racer.
  EXPECT_TRUE(obstacle->player == Ref<Player>(racer.Self<Player>()));
  EXPECT_TRUE(obstacle->ball == racer.snowball);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Sorting,
    ::testing::Values(ContactCase{"HumansBody", [](Sorting& t) { return t.Body(0); }, 0, "player;"},
                      ContactCase{"BotsBody", [](Sorting& t) { return t.Body(1); }, 1, "enemy;"},
                      ContactCase{"HumansBall", [](Sorting& t) { return t.Ball(0); }, 0, "ball;"},
                      ContactCase{"BotsBall", [](Sorting& t) { return t.Ball(1); }, 1, "ball;"},
                      ContactCase{"BallWithoutRacer", [](Sorting& t) { return t.LooseBall(); }, -1, ""},
                      ContactCase{"OtherLayer", [](Sorting& t) { return t.DefaultBody(); }, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstacleContacts, ARacerWhoCannotMoveIsNotHandedOn) {
  Player& human = Human();
  human.entityMovement()->CanMove = false;
  MoveTo(BodyOf(human));
  EXPECT_EQ(obstacle->heard, "");
  human.entityMovement()->CanMove = true;
  // Being able to move again does not replay the contact already under way. The obstacle has to
  // leave and come back for a new one to start, and then it is handed on exactly once.
  MoveTo({0.f, 0.f, 15.f});
  MoveTo(BodyOf(human));
  EXPECT_EQ(obstacle->heard, "player;");
}

}  // namespace
