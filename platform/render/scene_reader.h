#pragma once
// Reads what the current engine's scene shows into a DrawScene, touching nothing: the
// main camera, every active object's look, particles, world-space canvases and the
// overlay canvases' draw list.
//
// The engine's own parts are read here: solid box colliders of walkable ground (in the
// ground colour), particle systems (in the world and on overlay canvases) and canvases. Components of the
// game above the engine are read by looks the app registers (AddLook): a look sees the
// object and its component and adds what it shows; an object a look has drawn gets no
// collider boxes of its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/render/draw_scene.h"
#include "platform/render/looks.h"

namespace engine {
class ParticleSystem;
struct Particle;
}  // namespace engine

namespace render {

// What a look can add, in world units.
class LookContext {
 public:
  LookContext(DrawScene& scene, const Looks& looks) : scene_(scene), looks_(looks) {}
  DrawScene& scene() { return scene_; }
  const Looks& looks() const { return looks_; }

  void AddSolid(Shape shape, const glm::mat4& model, glm::vec4 color) { scene_.solids.push_back({shape, model, color}); }
  // The mesh's primitives (content/render/looks.json) placed by `model`, each colour
  // multiplied by the tint (a "collider" primitive draws the object's box colliders);
  // false when the mesh has no look.
  bool AddMesh(const std::string& mesh, engine::GameObject& object, const glm::mat4& model, glm::vec4 tint);
  // The object's solid, enabled box colliders as boxes; false when it has none.
  bool AddColliderBoxes(engine::GameObject& object, glm::vec4 color);
  void AddShadow(glm::vec3 position, float radius) { scene_.shadows.push_back({position, radius}); }
  // A flat label lying face up on the part: `model` places the unit square.
  void AddFlatText(const std::string& text, const glm::mat4& model, glm::vec4 color);

 private:
  DrawScene& scene_;
  const Looks& looks_;
};

class SceneReader {
 public:
  // A particle of size 1 on an overlay canvas is this many canvas units across.
  static constexpr float kUiParticlePixels = 150.f;
  using Look = std::function<bool(engine::GameObject&, LookContext&)>;

  SceneReader();
  explicit SceneReader(Looks looks);

  // A look for objects carrying a T (the first enabled one); it gives true when it drew
  // the object, so its collider boxes are not drawn again.
  template <class T>
  void AddLook(std::function<bool(T&, LookContext&)> look) {
    looks_.push_back([look](engine::GameObject& object, LookContext& context) {
      auto component = object.GetComponent<T>();
      return component && component->enabled() && look(*component, context);
    });
  }

  // Reads the current engine's scene for a screen of Screen::size().
  void Read(DrawScene& out);
  const Looks& looks() const { return visual_; }

 private:
  void Visit(engine::GameObject& object, LookContext& context);
  void ReadWorldCanvas(engine::GameObject& canvas, DrawScene& out);
  // The live particles with their look's colour (fading with age) and size.
  void ForEachParticle(const engine::ParticleSystem& system,
                       const std::function<void(const engine::Particle&, glm::vec4, float)>& fn) const;

  Looks visual_;
  std::vector<Look> looks_;
};

// The graphic as a UI item, corners as its rectangle's world corners (screen pixels
// under an overlay canvas).
struct UiRead {
  static bool Item(engine::Component& graphic, const Looks& looks, UiItem& out);
};

}  // namespace render
