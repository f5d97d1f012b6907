/*
 * Builds racers in code, as trees of game objects with their components wired together. BuildRacer
 * makes the root and its movement, then lets the helpers add the emoji bubble, the snowball, the
 * skin models and the name label, and stores references to these parts in the racer's fields.
 * BuildRacers loads the content once, hands its lists to the game manager, builds the human at
 * once and leaves bots as a template that builds one on each call. Positions are local to the
 * parent, with a racer's feet at height 0.
 */
#include "app/game/racer_scene.h"

#include <string>

#include "gameplay/animation/animation_event.h"
#include "gameplay/animation/emoji_controller.h"
#include "gameplay/animation/player_animation.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/movement/bot_movement.h"
#include "gameplay/movement/player_movement.h"
#include "gameplay/racers/player.h"
#include "gameplay/snowball/snowball.h"
#include "gameplay/snowball/snowball_raycast.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/camera/virtual_camera.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/navigation/nav_components.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/layout.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace game {
namespace {

constexpr int kBotSkins = 11;  // a bot draws skins 0 to 10
// The position in this list is cast straight to Emoji in BuildEmoji, so the order must match that
// enum. The words themselves only name the objects.
constexpr const char* kEmojiNames[] = {"HitByPlayer", "HitByAnimal", "HitPlayer", "Win", "Lose",
                                       "Fire", "Poison", "Water", "SlideOrFreeFall", "Santa"};
constexpr int kEmojiVariants = 2;

// The position is relative to the parent, so a part moves, turns and scales with whatever it hangs
// under.
Ref<GameObject> Child(const std::string& name, Transform& parent, glm::vec3 position = glm::vec3(0.f)) {
  auto o = GameObject::Create(name, &parent);
  o->transform().SetLocalPosition(position);
  return o;
}

Ref<engine::ParticleSystem> Effect(const std::string& name, Transform& parent, bool looping,
                                   glm::vec3 position = glm::vec3(0.f)) {
  auto ps = Child(name, parent, position)->AddComponent<engine::ParticleSystem>();
  // Effects stay silent when created; something has to start them, or turn this back on as
  // BuildRacer does for the boost trail.
  ps->playOnAwake = false;
  ps->looping = looping;
  return ps;
}

Ref<engine::AudioSource> Sound(const std::string& name, Transform& parent, const char* clip) {
  auto source = Child(name, parent)->AddComponent<engine::AudioSource>();
  source->clip = engine::ClipLibrary::Get().Find(clip);
  // A blend of 1 makes the sound fully positional, so it is heard from where the racer is.
  source->spatialBlend = 1.f;
  return source;
}

Ref<Snowball> BuildBall(Transform& racer) {
  auto object = Child("Snowball", racer);
  auto ball = object->AddComponent<Snowball>();
  // The component is added first because the resting place is read from it; this replaces the zero
  // position Child gave.
  object->transform().SetLocalPosition(ball->defaultPos);
  // The ball starts with no size, and every part below inherits that scale, so the collider and
  // the effects grow along with it.
  object->transform().SetLocalScale(glm::vec3(0.f));
  // Kinematic, so the physics does not push or drop the ball; its transform is moved by code.
  object->AddComponent<engine::Rigidbody>()->isKinematic = true;
  Transform& t = object->transform();

  // The ball's bottom stays on the ground whatever its size.
  ball->sphere = Child("Sphere", t, {0.f, 0.5f, 0.f})->transform().Self<Transform>();
  // The collider sits on an object of its own, which gives it the Snowball layer apart from the
  // root's.
  auto colliderObject = Child("Collider", t, {0.f, 0.5f, 0.f});
  colliderObject->SetLayer(engine::Layers::Snowball);
  auto collider = colliderObject->AddComponent<engine::SphereCollider>();
  collider->isTrigger = true;
  // Radius 0.5 around a centre at height 0.5 touches the ground at 0. At scale 2 the centre is at
  // 1 and the radius is 1, so the bottom is still at 0. Changing one of the two numbers alone
  // would lift or sink the ball.
  collider->radius = 0.5f;
  ball->sphereCollider = collider;
  auto probe = Child("Probe", t)->AddComponent<SnowballRaycast>();
  probe->layerRaycast = engine::LayerMask::GetMask({"Default", "SnowGround"});
  ball->snowballRaycast = probe;
  ball->trailTransform = Child("Trail", t, {0.f, 0.01f, -0.3f})->transform().Self<Transform>();
  // Height 1 is the top of the unscaled ball, and it follows the scale, so it stays on top at any
  // size.
  ball->playerRollTopTransform = Child("RollTopPos", t, {0.f, 1.f, 0.f})->transform().Self<Transform>();
  ball->hitEffect = Effect("HitEffect", t, false, {0.f, 0.5f, 0.f});
  ball->moveEffect = Effect("MoveEffect", t, true);
  ball->speedUpParticle = Effect("SpeedUp", t, true, {0.f, 0.5f, 0.f});
  ball->snowHitAudioSource = Sound("HitSound", t, "snowball_hit");
  ball->snowDecreaseAudioSource = Sound("ShrinkSound", t, "snowSfx");
  return ball;
}

// Adds one hidden model per skin. The two lists grow together, so the same index gives a skin's
// model and its head point, and that index is the skin's id. The count must not exceed the number
// of models in the content, since the lookup is unchecked.
void BuildModels(Player& racer, const RacerContent& content, int count) {
  Transform& skins = Child("Skins", racer.transform())->transform();
  for (int id = 0; id < count; ++id) {
    const SkinModel& look = content.models[static_cast<size_t>(id)];
    auto model = Child("Skin" + std::to_string(id), skins);
    auto animator = model->AddComponent<engine::Animator>();
    // Without a character controller in the content the animator is still added, just with nothing
    // assigned.
    if (content.character) animator->SetController(content.character);
    model->AddComponent<AnimationEvent>();
    Child("Armature", model->transform());
    auto body = Child("Body", model->transform())->AddComponent<SkinMeshRenderer>();
    body->mesh = look.mesh;
    body->materials = look.materials;
    // Head height differs between skins, so each model carries its own marker.
    auto head = Child("HeadTopEnd", model->transform(), {0.f, look.headTop, 0.f});
    model->SetActive(false);
    racer.listSkinObject.push_back(model);
    racer.listHeadTopEnd.push_back(head->transform().Self<Transform>());
  }
}

void BuildNameLabel(Player& racer) {
  auto canvasObject = engine::CreateUiObject("NameCanvas", &racer.transform());
  // Above the head; the rectangle places its transform, so the height goes on both.
  canvasObject->transform().SetLocalPosition({0.f, 2.4f, 0.f});
  canvasObject->GetComponent<engine::RectTransform>()->anchoredPosition = {0.f, 2.4f};
  // Brings interface units down to world size: the 48 by 32 flag becomes 0.48 by 0.32 on an
  // unscaled racer.
  canvasObject->transform().SetLocalScale(glm::vec3(0.01f));
  canvasObject->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
  auto label = engine::CreateUiObject("Label", &canvasObject->transform());
  auto row = label->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 8.f;
  // Lets the row's width follow its content, so a longer name widens the label.
  auto fit = label->AddComponent<engine::ContentSizeFitter>();
  fit->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto flag = engine::CreateUiObject("Flag", &label->transform());
  flag->GetComponent<engine::RectTransform>()->sizeDelta = {48.f, 32.f};
  auto image = flag->AddComponent<engine::Image>();
  // Neither the flag nor the name takes taps, so a label drifting across the screen does not block
  // what a finger aims at.
  image->raycastTarget = false;
  auto name = engine::CreateUiObject("Name", &label->transform());
  auto text = name->AddComponent<engine::Text>();
  text->raycastTarget = false;
  text->fontSize = 32.f;
  racer.playerNameCanvas = canvasObject->transform().Self<Transform>();
  racer.playerNameText = text;
  racer.countryImage = image;
}

// Ten kinds with two variants make 20 faces, named like "Win0" and "Win1". Each kind's animators
// are gathered under its own key, in variant order.
void BuildEmoji(EmojiController& bubble, const RacerContent& content) {
  auto object = Child("Emoji", bubble.transform(), {0.f, 3.f, 0.f});
  for (int kind = 0; kind < static_cast<int>(std::size(kEmojiNames)); ++kind) {
    for (int v = 0; v < kEmojiVariants; ++v) {
      auto face = Child(std::string(kEmojiNames[kind]) + std::to_string(v), object->transform());
      auto animator = face->AddComponent<engine::Animator>();
      if (content.emoji) animator->SetController(content.emoji);
      face->SetActive(false);
      bubble.emojiDictionary[static_cast<Emoji>(kind)].push_back(animator);
    }
  }
  // The bubble is hidden as well as every face in it, so showing an emoji takes switching on both
  // the bubble and one face.
  object->SetActive(false);
  bubble.emojiObject = object;
}

}  // namespace

// Human and bot share this one path and differ in layer, player and movement components,
// navigation agent, skin count and the bridge camera.
Ref<GameObject> BuildRacer(const RacerContent& content, bool bot, Transform* parent) {
  auto object = GameObject::Create(bot ? "Bot" : "Player", parent);
  object->SetLayer(bot ? engine::Layers::Enemy : engine::Layers::Player);
  Transform& t = object->transform();

  auto controller = object->AddComponent<engine::CharacterController>();
  controller->radius = 0.35f;
  controller->height = 1.6f;
  // Half of the 1.6 height, which puts the bottom of the capsule at the racer's origin.
  controller->center = {0.f, 0.8f, 0.f};
  object->AddComponent<engine::AudioSource>();
  // Both branches must have one type, so the bot's reference is converted to its base; the rest of
  // the function then treats both alike.
  Ref<Player> racer = bot ? Ref<Player>(object->AddComponent<BotPlayer>()) : object->AddComponent<Player>();
  Ref<EntityMovement> movement;
  if (bot) {
    auto botMove = object->AddComponent<BotMovement>();
    // Leaves out the SnowGround layer, unlike the general ground mask set for both kinds further
    // down.
    botMove->layerTempGround = engine::LayerMask::GetMask({"Default"});
    auto agent = object->AddComponent<engine::NavMeshAgent>();
    agent->speed = 5.f;
    // Taken from the controller so that path finding and collision agree on how wide the bot is.
    agent->radius = controller->radius;
    agent->acceleration = 20.f;
    agent->angularSpeed = 360.f;
    agent->areaMask = BotMovement::kWanderAreaMask;
    agent->SetEnabled(false);  // the first wandering target switches it on
    movement = botMove;
  } else {
    movement = object->AddComponent<PlayerMovement>();
  }
  movement->layerRaycast = engine::LayerMask::GetMask({"Default", "SnowGround"});
  movement->playerRaycastPos = Child("RaycastPos", t, {0.f, 0.01f, 0.f})->transform().Self<Transform>();
  auto trail = Effect("BoostTrail", t, true, {0.f, 0.5f, -0.4f});
  // Reverses the default from Effect: the trail waits on an inactive object and is meant to play
  // once that object is switched on.
  trail->playOnAwake = true;
  trail->gameObject().SetActive(false);
  movement->boostSpeedTrail = trail;
  Transform& picks = Child("IcePicks", t, {0.f, 1.2f, 0.3f})->transform();
  movement->icePicklePS = {Effect("IcePick0", picks, false, {-0.25f, 0.f, 0.f}),
                           Effect("IcePick1", picks, false, {0.25f, 0.f, 0.f})};
  object->AddComponent<PlayerAnimation>();
  BuildEmoji(*object->AddComponent<EmojiController>(), content);

  racer->snowball = BuildBall(t);
  // The smaller number wins, which keeps BuildModels inside the model list. With 8 models a bot
  // gets 8 and not 11; with 15 skins and 20 models the human gets 15.
  const int models = std::min<int>(bot ? kBotSkins : static_cast<int>(content.skins.size()),
                                   static_cast<int>(content.models.size()));
  // Has to run before ChangeSkin at the end, which needs the models in place.
  BuildModels(*racer, content, models);
  BuildNameLabel(*racer);
  auto freeze = Child("Freeze", t);
  freeze->SetActive(false);
  racer->freezeObject = freeze;
  racer->kickPos = Child("KickPos", t, {0.f, 0.f, 1.2f})->transform().Self<Transform>();
  racer->liftPos = Child("LiftPos", t, {0.f, 2.2f, 0.3f})->transform().Self<Transform>();
  racer->climbPos = Child("ClimbPos", t, {0.f, 1.f, 0.5f})->transform().Self<Transform>();
  racer->slideLiftPos = Child("SlideLiftPos", t, {0.f, 0.5f, 0.6f})->transform().Self<Transform>();
  racer->paraglidingLiftPos = Child("ParaglidingLiftPos", t, {0.f, 1.2f, 0.4f})->transform().Self<Transform>();
  if (!bot) {
    // Only the human gets this camera. It sits above and behind the racer and stays inactive until
    // something switches it on.
    auto cam = Child("BridgeCam", t, {0.f, 4.f, -6.f});
    cam->AddComponent<engine::VirtualCamera>()->priority = 15;
    cam->SetActive(false);
    racer->BridgeCam = cam;
  }
  // The template shows skin 0 until the race dresses it.
  racer->ChangeSkin(0);
  return object;
}

engine::Prefab RacerTemplate(std::shared_ptr<const RacerContent> content, bool bot) {
  // The function keeps its own share of the content, so meshes and controllers stay available for
  // bots created long after BuildRacers has returned.
  return [content, bot](Transform* parent) { return BuildRacer(*content, bot, parent); };
}

Ref<GameObject> BuildRacers(GameManager& gm) {
  // Loaded once and shared, so the human and the bots are built from the same skins and models.
  auto content = std::make_shared<const RacerContent>(LoadRacerContent());
  gm.listGameColor = content->colors;
  gm.listFlag = content->flags;
  gm.listSkinData = content->skins;
  auto human = BuildRacer(*content, false);
  gm.player = human->GetComponent<Player>();
  // No bot exists yet at this point; each call of the template builds a new one under the parent
  // it is given.
  gm.botPrefab = RacerTemplate(content, true);
  return human;
}

}  // namespace game
