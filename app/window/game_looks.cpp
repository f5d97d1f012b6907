/*
 * Draws the game's components from simple shapes for the renderer. Each look is a function
 * registered on a scene reader by component type; it reads the component's transform and colours
 * and adds solids, meshes or shadows to the look context. For a racer, the animator's state name
 * is mapped to a posture, and the posture to joint angles for a figure made of boxes, spheres and
 * a cone. Nothing is kept between frames: the stride comes from engine time alone.
 */
#include "app/window/game_looks.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "gameplay/map/mesh_part.h"
#include "gameplay/racers/skin_mesh_renderer.h"
#include "gameplay/snowball/snowball.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/core/engine.h"

namespace game {

namespace {

using render::LookContext;
using render::Shape;

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// never scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

const glm::vec4 kSnow{1.f, 1.f, 1.f, 1.f};
const glm::vec4 kBallBand{0.80f, 0.87f, 0.96f, 1.f};

// A box of `size` whose top centre hangs from `pivot`, turned about x by `swing` degrees.
glm::mat4 Limb(const glm::mat4& body, glm::vec3 pivot, glm::vec3 size, float swingX, float swingZ = 0.f) {
  // The steps apply to the box in reverse: scale it, drop it by half its height so its top is at
  // the origin, turn it, then move it to the pivot. A leg 0.72 long hung at height 0.72 thus just
  // reaches the ground.
  glm::mat4 m = glm::translate(body, pivot);
  m = glm::rotate(m, glm::radians(swingX), {1.f, 0.f, 0.f});
  m = glm::rotate(m, glm::radians(swingZ), {0.f, 0.f, 1.f});
  m = glm::translate(m, {0.f, -size.y * 0.5f, 0.f});
  return glm::scale(m, size);
}

// Angles are in degrees and the figure faces +z. A negative x swing brings a limb forward, a
// positive one takes it back. The body matrix moves the whole figure, so posture changes to it
// come before any part is placed.
void DrawFigure(LookContext& c, const glm::mat4& model, Posture posture, float clock, glm::vec4 main, glm::vec4 second,
                glm::vec4 skin) {
  glm::mat4 body = model;
  float legL = 0.f, legR = 0.f, armL = 0.f, armR = 0.f, armSpreadL = 0.f, armSpreadR = 0.f;
  // One full stride takes about 0.63 seconds, as the sine runs at 10 radians a second.
  const float swing = std::sin(clock * 10.f);
  switch (posture) {
    case Posture::Stand: break;
    case Posture::Walk:
      legL = 35.f * swing;
      legR = -legL;
      // Arms swing against the leg on the same side, as in a natural walk.
      armL = -30.f * swing;
      armR = -armL;
      break;
    case Posture::Fall:
      body = glm::translate(body, {0.f, 0.2f, 0.f});
      // Turning by -80 degrees about x carries the head towards -z, so the racer lies on its back,
      // raised a little off the ground.
      body = glm::rotate(body, glm::radians(-80.f), {1.f, 0.f, 0.f});
      armSpreadL = 60.f;
      armSpreadR = -60.f;
      break;
    case Posture::Sit:
      legL = legR = -85.f;
      // Lowered by 0.25 because the legs now point forward and no longer hold the body up.
      body = glm::translate(body, {0.f, -0.25f, 0.f});
      armL = armR = -45.f;
      break;
    case Posture::Climb:
      // Near 170 degrees the arms reach overhead; the opposite signs make them alternate between
      // 155 and 185.
      armL = 170.f + 15.f * swing;
      armR = 170.f - 15.f * swing;
      legL = 20.f * swing;
      legR = -legL;
      break;
    case Posture::Glide:
      armSpreadL = 95.f;
      armSpreadR = -95.f;
      legL = legR = 15.f;
      break;
    case Posture::Kick:
      legR = -70.f;
      armL = 40.f;
      armR = -40.f;
      break;
    case Posture::Cheer:
      // The absolute value keeps the hop at or above the ground and gives two hops per swing.
      body = glm::translate(body, {0.f, 0.15f * std::abs(swing), 0.f});
      armSpreadL = 150.f;
      armSpreadR = -150.f;
      break;
  }
  c.AddSolid(Shape::Box, Limb(body, {-0.13f, 0.72f, 0.f}, {0.18f, 0.72f, 0.2f}, legL), second);
  c.AddSolid(Shape::Box, Limb(body, {0.13f, 0.72f, 0.f}, {0.18f, 0.72f, 0.2f}, legR), second);
  c.AddSolid(Shape::Box, glm::scale(glm::translate(body, {0.f, 1.02f, 0.f}), {0.52f, 0.64f, 0.34f}), main);
  // The arm at negative x takes armSpreadR on purpose of sign: a negative z angle moves its hand
  // outwards. At -60 the hand goes to the left and down, and at -150 up beside the head. Swapping
  // the two would cross the arms through the body.
  c.AddSolid(Shape::Box, Limb(body, {-0.34f, 1.3f, 0.f}, {0.14f, 0.56f, 0.14f}, armL, armSpreadR), main);
  c.AddSolid(Shape::Box, Limb(body, {0.34f, 1.3f, 0.f}, {0.14f, 0.56f, 0.14f}, armR, armSpreadL), main);
  c.AddSolid(Shape::Sphere, glm::scale(glm::translate(body, {0.f, 1.55f, 0.f}), glm::vec3(0.42f)), skin);
  // A cap in the second colour and a nose, so the facing shows.
  c.AddSolid(Shape::Cone, glm::scale(glm::translate(body, {0.f, 1.86f, 0.f}), {0.4f, 0.3f, 0.4f}), second);
  c.AddSolid(Shape::Sphere, glm::scale(glm::translate(body, {0.f, 1.55f, 0.21f}), glm::vec3(0.09f)),
             {0.95f, 0.5f, 0.2f, 1.f});
}

// The renderer's parent is the model object: it carries the animator and gives the figure its
// place. Without a parent nothing is drawn.
bool DrawRacer(SkinMeshRenderer& body, LookContext& c) {
  engine::Transform* model = body.transform().parent();
  if (!model) return false;
  const glm::vec4 main = body.materials.empty() ? glm::vec4(1.f) : body.materials[0].color;
  // A skin with a single material gets a darker shade of it for the legs and cap, so the parts
  // stay distinct.
  const glm::vec4 second = body.materials.size() > 1 ? body.materials[1].color : main * glm::vec4(0.8f, 0.8f, 0.85f, 1.f);
  glm::vec4 skin{1.f, 0.9f, 0.82f, 1.f};
  // A material named "skin" overrides the default face colour; with several, the last one wins.
  for (const RacerMaterial& m : body.materials)
    if (m.name == "skin") skin = m.color;
  Posture posture = Posture::Stand;
  if (auto animator = model->gameObject().GetComponent<engine::Animator>()) posture = PostureOf(animator->currentStateName());
  // Strides keep time with the racer, not with other racers.
  const float clock = static_cast<float>(engine::Engine::Current().time()) +
                      static_cast<float>(model->gameObject().instanceId() % 97) * 0.37f;
  // The figure takes the model's full matrix, scale included, while the shadow below has a fixed
  // radius.
  const glm::mat4 world = model->localToWorldMatrix();
  DrawFigure(c, world, posture, clock, main, second, skin);
  c.AddShadow(model->position(), 0.45f);
  return true;
}

bool DrawBall(Snowball& ball, LookContext& c) {
  if (!ball.sphere) return false;
  engine::Transform& sphere = *ball.sphere;
  // The sphere shape has a diameter of 1, so its radius is half the world scale: a scale of 1.2
  // gives 0.6.
  const float radius = 0.5f * sphere.lossyScale().y;
  // Too small to see, so nothing is drawn, yet the ball counts as handled. Written as a negation
  // so that a NaN radius ends here too.
  if (!(radius > 0.02f)) return true;
  const glm::mat4 world = sphere.localToWorldMatrix();
  c.AddSolid(Shape::Sphere, world, kSnow);
  // A band around the ball turns with it, so rolling shows.
  c.AddSolid(Shape::Cylinder, glm::scale(world, {1.02f, 0.14f, 1.02f}), kBallBand);
  // The shadow uses the ball object's own position, not the centre of the sphere, which sits
  // higher as the ball grows.
  glm::vec3 ground = ball.transform().position();
  c.AddShadow(ground, radius * 1.1f);
  return true;
}

}  // namespace

// Matching is case-sensitive and runs top to bottom. Prefixes cover families of states, so "Car"
// also takes any longer name that begins with it. "Slide" is compared whole, which leaves
// "SlideBalance" for the glide below. Unlisted states stand.
Posture PostureOf(const std::string& s) {
  if (StartsWith(s, "Walk") || s == "Run" || s == "Ski" || s == "RollTop") return Posture::Walk;
  if (StartsWith(s, "Fall") || s == "FreeFall" || StartsWith(s, "Lose")) return Posture::Fall;
  if (StartsWith(s, "Ride") || StartsWith(s, "Cannon") || StartsWith(s, "JumpInCannon") || StartsWith(s, "Car") ||
      StartsWith(s, "Snowmobile") || s == "Slide")
    return Posture::Sit;
  if (StartsWith(s, "Climb") || StartsWith(s, "Lift") || StartsWith(s, "Hook") || StartsWith(s, "Zipline"))
    return Posture::Climb;
  if (StartsWith(s, "Paraglide") || s == "Fly" || StartsWith(s, "Trampoline") || s == "BalanceIdle" ||
      s == "SlideBalance" || s == "JumpOut")
    return Posture::Glide;
  if (s == "Kick") return Posture::Kick;
  if (StartsWith(s, "Win")) return Posture::Cheer;
  return Posture::Stand;
}

const char* PostureName(Posture posture) {
  switch (posture) {
    case Posture::Stand: return "stand";
    case Posture::Walk: return "walk";
    case Posture::Fall: return "fall";
    case Posture::Sit: return "sit";
    case Posture::Climb: return "climb";
    case Posture::Glide: return "glide";
    case Posture::Kick: return "kick";
    case Posture::Cheer: return "cheer";
  }
  // Reached only for a value outside the enum. The switch has no default, so compilers can warn
  // when a new posture lacks a name.
  return "stand";
}

void AddGameLooks(render::SceneReader& reader) {
  reader.AddLook<MeshPart>([](MeshPart& part, LookContext& c) {
    engine::GameObject& object = part.gameObject();
    const glm::mat4 world = part.transform().localToWorldMatrix();
    // Tries the named mesh first, then boxes from the object's colliders, and last a plain box
    // filling the part's transform, so a part is always shown in some form.
    if (c.AddMesh(part.mesh, object, world, part.color)) return true;
    if (!c.AddColliderBoxes(object, part.color)) c.AddSolid(Shape::Box, world, part.color);
    return true;
  });
  reader.AddLook<SkinMeshRenderer>(DrawRacer);
  reader.AddLook<Snowball>(DrawBall);
}

render::SceneReader GameSceneReader() {
  render::SceneReader reader;
  AddGameLooks(reader);
  return reader;
}

}  // namespace game
