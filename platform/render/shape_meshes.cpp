/*
 * Builds the unit shapes as unindexed triangle lists, repeating shared corners. Flat faces go
 * through a builder that takes the normal from the winding, while curved sides and the sphere
 * write computed normals so that shading runs smoothly over the facets. The shapes stay within 0.5
 * of the origin on each axis, so a model matrix's scale is directly the size drawn.
 */
#include "platform/render/shape_meshes.h"

#include <cmath>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
  std::vector<MeshVertex> out;
  // A flat triangle; its normal follows the winding.
  void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Swapping two corners flips the normal. The corners must not lie on one line, since the zero
    // cross product cannot be normalized.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
  }
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {  // a b c d counter-clockwise
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
};

// The angle runs from +x towards +z, which is clockwise seen from above; the top cap therefore
// takes a1 before a0 to face up.
glm::vec3 Ring(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

}  // namespace

std::vector<MeshVertex> BuildShape(Shape shape, int segments) {
  Builder b;
  const float h = 0.5f;
  switch (shape) {
    case Shape::Box: {
      const glm::vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                              {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
      b.Quad(p[0], p[3], p[2], p[1]);  // -z
      b.Quad(p[4], p[5], p[6], p[7]);  // +z
      b.Quad(p[0], p[4], p[7], p[3]);  // -x
      b.Quad(p[1], p[2], p[6], p[5]);  // +x
      b.Quad(p[3], p[7], p[6], p[2]);  // +y
      b.Quad(p[0], p[1], p[5], p[4]);  // -y
      break;
    }
    case Shape::Ramp: {  // full height at +z, nothing at -z
      const glm::vec3 a{-h, -h, -h}, c{h, -h, -h}, d{-h, -h, h}, e{h, -h, h}, f{-h, h, h}, g{h, h, h};
      b.Quad(a, c, e, d);  // bottom
      b.Quad(d, e, g, f);  // back wall at +z
      b.Quad(a, f, g, c);  // slope
      b.Triangle(a, d, f);
      b.Triangle(c, g, e);
      break;
    }
    case Shape::Quad:
      // One face with its normal along +y; there is no underside.
      b.Quad({-h, 0.f, -h}, {-h, 0.f, h}, {h, 0.f, h}, {h, 0.f, -h});
      break;
    case Shape::Disc:
    case Shape::Cylinder:
    case Shape::Cone: {
      const bool disc = shape == Shape::Disc, cone = shape == Shape::Cone;
      const float bottom = disc ? 0.f : -h, top = disc ? 0.f : h;
      const float topRadius = cone ? 0.f : h;
      // Radius 0.5 over height 1 means the normal rises 0.5 for each 1 outward.
      const float slope = cone ? h : 0.f;  // the side's normal leans up on a cone
      auto normal = [&](float a) { return glm::normalize(glm::vec3(std::cos(a), slope, std::sin(a))); };
      for (int i = 0; i < segments; ++i) {
        const float a0 = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        if (!cone) b.Triangle({0.f, top, 0.f}, Ring(a1, h, top), Ring(a0, h, top));
        if (disc) continue;
        b.Triangle({0.f, bottom, 0.f}, Ring(a0, h, bottom), Ring(a1, h, bottom));
        const glm::vec3 b0 = Ring(a0, h, bottom), b1 = Ring(a1, h, bottom);
        const glm::vec3 t0 = Ring(a0, topRadius, top), t1 = Ring(a1, topRadius, top);
        b.out.insert(b.out.end(), {{b0, normal(a0)}, {t1, normal(a1)}, {b1, normal(a1)}});
        // On a cone t0 and t1 are both the tip, so this second triangle would have no area.
        if (!cone) b.out.insert(b.out.end(), {{b0, normal(a0)}, {t0, normal(a0)}, {t1, normal(a1)}});
      }
      break;
    }
    case Shape::Sphere: {
      // With 24 segments there are 12 rings, giving steps of 15 degrees both ways.
      const int rings = segments / 2;
      auto at = [&](int ring, int seg) {
        const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 2.f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        return MeshVertex{n * h, n};
      };
      for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
          const MeshVertex a = at(r, s), c = at(r + 1, s), d = at(r + 1, s + 1), e = at(r, s + 1);
          // At the poles two corners of a cell coincide, so the empty triangle is left out: a
          // meets e in the first ring, c meets d in the last.
          if (r > 0) b.out.insert(b.out.end(), {a, e, d});
          if (r < rings - 1) b.out.insert(b.out.end(), {a, d, c});
        }
      break;
    }
  }
  return b.out;
}

}  // namespace render
