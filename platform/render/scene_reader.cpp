/*
 * Flattens the live scene into the lists of a DrawScene, in order: camera, object tree, overlay
 * draw list, overlay particles. The tree walk offers an object to the registered looks, falls back
 * to collider boxes for walkable ground, and stops at a canvas. World-space canvases and the
 * overlay draw list share one graphic-to-item conversion, so both drop invisible graphics by the
 * same tests. Overlay particles are appended last because they belong over the canvases' graphics.
 */
#include "platform/render/scene_reader.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/math/math_ext.h"
#include "platform/engine/navigation/nav_components.h"
#include "platform/engine/particles/particle_system.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/resources/fonts.h"
#include "platform/engine/ui/ui.h"
#include "platform/engine/ui/ui_input.h"
#include "platform/engine/ui/ui_tree.h"

namespace render {

namespace {

// The scale acts first, then the rotation, then the move, so the size runs along the primitive's
// own axes. Unrotated, a vertex at x = 0.5 with size 4 and center 1 lands at 0.5 * 4 + 1 = 3.
glm::mat4 PrimitiveMatrix(const MeshPrimitive& p) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), p.center);
  m *= glm::mat4_cast(engine::math::Euler(p.rotation.x, p.rotation.y, p.rotation.z));
  return glm::scale(m, p.size);
}

FillKind FillOf(engine::FillMethod method) {
  switch (method) {
    case engine::FillMethod::Horizontal: return FillKind::Horizontal;
    case engine::FillMethod::Vertical: return FillKind::Vertical;
    default: return FillKind::Radial;
  }
}

}  // namespace

// True means the mesh has a look, not that something was added: a collider primitive on an object
// without solid boxes still gives true.
bool LookContext::AddMesh(const std::string& mesh, engine::GameObject& object, const glm::mat4& model, glm::vec4 tint) {
  const auto* parts = looks_.Mesh(mesh);
  if (!parts) return false;
  for (const MeshPrimitive& p : *parts) {
    const glm::mat4 placed = model * PrimitiveMatrix(p);
    // Collider boxes ignore `placed`; they sit where the object's own world matrix puts them.
    if (p.collider)
      AddColliderBoxes(object, p.color * tint);
    else if (p.text)
      AddFlatText(p.label, placed, p.color * tint);
    else
      AddSolid(p.shape, placed, p.color * tint);
  }
  return true;
}

bool LookContext::AddColliderBoxes(engine::GameObject& object, glm::vec4 color) {
  bool any = false;
  const glm::mat4 world = object.transform().localToWorldMatrix();
  for (auto& box : object.GetComponents<engine::BoxCollider>()) {
    if (box->isTrigger || !box->enabled()) continue;
    // Center and size are in the object's local space, so they go to the right of the world matrix
    // and take on its rotation and scale.
    AddSolid(Shape::Box, glm::scale(glm::translate(world, box->center), box->size), color);
    any = true;
  }
  return any;
}

void LookContext::AddFlatText(const std::string& text, const glm::mat4& model, glm::vec4 color) {
  // The unit square in the part's x-z plane, read from above with +z up the page.
  auto at = [&](float x, float z) { return glm::vec3(model * glm::vec4(x, 0.51f, z, 1.f)); };
  UiItem item;
  // The height of 0.51 keeps the label just above a unit box's top face at 0.5. The corner order
  // matches that of the overlay dots in Read.
  item.corners = {at(-0.5f, -0.5f), at(-0.5f, 0.5f), at(0.5f, 0.5f), at(0.5f, -0.5f)};
  // The text is laid out in these 100 by 100 units and the corners set its real size. At 1.2 times
  // the font size, one line takes 96 of the 100 units, so a second would not fit.
  item.size = {100.f, 100.f};
  item.isText = true;
  item.text = text;
  item.fontSize = 80.f;
  item.color = color;
  scene_.worldUi.push_back(std::move(item));
}

// Fills a local item and moves it to `out` at the end, so a false return leaves `out` untouched.
// False covers a component that is no graphic, one without a RectTransform and one with nothing
// visible to draw.
bool UiRead::Item(engine::Component& component, const Looks& looks, UiItem& out) {
  auto* graphic = dynamic_cast<engine::Graphic*>(&component);
  if (!graphic) return false;
  auto rect = component.GetComponent<engine::RectTransform>();
  if (!rect) return false;
  UiItem item;
  item.corners = rect->WorldCorners();
  item.size = rect->rect().size();
  item.path = engine::ui::PathOf(component.gameObject());
  if (auto* text = dynamic_cast<engine::Text*>(graphic)) {
    if (text->text.empty() || text->color.a <= 0.f) return false;
    item.isText = true;
    item.text = text->text;
    item.color = text->color;
    item.fontSize = text->fontSize;
    item.autoSize = text->autoSize;
    item.fontSizeMin = text->fontSizeMin;
    item.fontSizeMax = text->fontSizeMax;
    const engine::FontAsset* font = engine::FontLibrary::Get().Find(text->font);
    item.cjkFont = font && font->script == "chinese";
  } else if (auto* image = dynamic_cast<engine::Image*>(graphic)) {
    if (image->drawnEmpty()) return false;
    item.color = image->color;
    if (!image->sprite.empty()) {
      const SpriteLook& look = looks.Sprite(image->sprite);
      // Multiplied before the alpha test below, so a zero alpha in either the image or its
      // sprite's look drops the item.
      item.color *= look.color;
      item.cornerRadius = look.radius;
      item.stripes = look.stripes;
      item.verticalStripes = look.vertical;
      item.picture = look.picture;
      item.symbol = look.symbol;
    }
    if (image->type == engine::ImageType::Filled) {
      item.fill = FillOf(image->fillMethod);
      item.fillAmount = image->fillAmount();
      item.fillOrigin = image->fillOrigin;
      item.fillClockwise = image->fillClockwise;
      if (item.fillAmount <= 0.f) return false;
    }
    if (item.color.a <= 0.f) return false;
  } else {
    return false;
  }
  out = std::move(item);
  return true;
}

SceneReader::SceneReader() : SceneReader(Looks::Load()) {}
SceneReader::SceneReader(Looks looks) : visual_(std::move(looks)) {}

void SceneReader::Read(DrawScene& out) {
  // Emptying first lets one DrawScene be reused for every read; without a main camera the eye
  // keeps its reset values.
  out.Clear();
  out.screen = engine::Screen::size();
  if (auto camera = engine::Camera::main()) {
    const engine::Transform& t = camera->transform();
    out.eye.position = t.position();
    out.eye.axes = glm::mat3_cast(t.rotation());
    // The finite test comes first because a NaN would pass through clamp unchanged. A field of
    // view of 200 becomes 179.
    out.eye.fieldOfView = std::isfinite(camera->fieldOfView) ? std::clamp(camera->fieldOfView, 1.f, 179.f) : 60.f;
    out.eye.nearClip = std::max(0.01f, camera->nearClipPlane);
    // Keeps the depth range from collapsing: near 0.3 with far 0.1 gives a far plane of 0.6.
    out.eye.farClip = std::max(out.eye.nearClip * 2.f, camera->farClipPlane);
    out.eye.found = true;
  }
  LookContext context(out, visual_);
  // Visit does not test the object it is given, so roots are filtered here and children before the
  // recursion.
  for (const auto& root : engine::Engine::Current().Roots())
    if (!root->IsDestroyed() && root->activeSelf()) Visit(*root, context);

  for (const engine::DrawItem& d : engine::DrawList()) {
    if (d.empty || !d.graphic) continue;
    UiItem item;
    if (!UiRead::Item(*d.graphic, visual_, item)) continue;
    item.clipped = d.clipped;
    item.clip = {d.clip.x, d.clip.y, d.clip.width, d.clip.height};
    out.overlay.push_back(std::move(item));
  }
  // Particles on the overlay canvases are in screen pixels, over the canvases' graphics.
  for (auto& canvas : engine::UiInput::Current().OverlayCanvases())
    for (auto& system : canvas->gameObject().GetComponentsInChildren<engine::ParticleSystem>()) {
      if (!system->enabled() || system->particles().empty()) continue;
      const float scale = canvas->scaleFactor();
      const std::string path = engine::ui::PathOf(system->gameObject());  // the same for each of its dots
      ForEachParticle(*system, [&](const engine::Particle& p, glm::vec4 color, float size) {
        // Half the dot's width in pixels: size 0.2 at scale 2 gives 0.2 * 150 * 2 * 0.5 = 30. Used
        // as the corner radius too, it rounds the square into a circle.
        const float r = size * kUiParticlePixels * scale * 0.5f;
        UiItem dot;
        const glm::vec3 c = p.position;
        dot.corners = {c + glm::vec3(-r, -r, 0.f), c + glm::vec3(-r, r, 0.f), c + glm::vec3(r, r, 0.f), c + glm::vec3(r, -r, 0.f)};
        dot.size = glm::vec2(2.f * r);
        dot.cornerRadius = r;
        dot.color = color;
        dot.path = path;
        out.overlay.push_back(std::move(dot));
      });
    }
}

void SceneReader::ForEachParticle(const engine::ParticleSystem& system,
                                  const std::function<void(const engine::Particle&, glm::vec4, float)>& fn) const {
  const ParticleLook& look = visual_.Particles(system.gameObject().name());
  for (const engine::Particle& p : system.particles()) {
    // A lifetime of zero or less counts as fully aged, which makes the particle transparent and
    // skips it below.
    const float life = p.lifetime > 0.f ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
    // The seed picks the colour, so a particle keeps it between reads while its seed stays the
    // same. The look must have at least one colour, or the modulo divides by zero.
    glm::vec4 color = look.colors[p.randomSeed % look.colors.size()];
    // The fade is slow at first and quick at the end: at half its life a particle still has 1 -
    // 0.25 = 0.75 of its alpha.
    color.a *= 1.f - life * life;
    if (color.a > 0.01f) fn(p, color, look.size);
  }
}

void SceneReader::Visit(engine::GameObject& object, LookContext& context) {
  if (auto canvas = object.GetComponent<engine::Canvas>()) {
    // Overlay canvases come from the draw list; world-space ones are read here.
    if (canvas->enabled() && canvas->renderMode == engine::RenderMode::WorldSpace && canvas->isRootCanvas())
      ReadWorldCanvas(object, context.scene());
    // Even a disabled or nested canvas ends the walk here, so looks never see the objects below
    // it.
    return;
  }
  bool drawn = false;
  // The call stands left of `||` so that every look runs; the other way round, the first one that
  // drew would silence the rest.
  for (const Look& look : looks_) drawn = look(object, context) || drawn;
  if (!drawn && object.GetComponent<engine::NavWalkable>()) context.AddColliderBoxes(object, visual_.ground);

  if (auto particles = object.GetComponent<engine::ParticleSystem>(); particles && particles->enabled())
    ForEachParticle(*particles, [&](const engine::Particle& p, glm::vec4 color, float size) {
      context.scene().particles.push_back({p.position, size, color});
    });
  engine::Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    engine::GameObject& child = t.GetChild(i).gameObject();
    if (child.activeSelf() && !child.IsDestroyed()) Visit(child, context);
  }
}

void SceneReader::ReadWorldCanvas(engine::GameObject& canvas, DrawScene& out) {
  // Items are added in the canvas's draw order, which worldUi then keeps.
  engine::ui::WalkDrawOrder(canvas, [&](engine::GameObject& o, const std::vector<engine::RectTransform*>&) {
    for (auto& g : o.GetComponents<engine::Graphic>()) {
      if (!g->isActiveAndEnabled()) continue;
      UiItem item;
      if (UiRead::Item(*g, visual_, item)) out.worldUi.push_back(std::move(item));
    }
  });
}

// A list added to DrawScene must be cleared here too, or its items pile up from one read to the
// next.
void DrawScene::Clear() {
  eye = Eye{};
  solids.clear();
  particles.clear();
  shadows.clear();
  worldUi.clear();
  overlay.clear();
  topmost.clear();
}

}  // namespace render
