/*
 * Draws one frame of a DrawScene: lit solids by instancing, then everything flat (shadows,
 * particles, canvas items, text) from a single vertex list. Draw first sends the solids, then the
 * Add methods turn flat things into quads in flat_, while StartBatch cuts that list into runs
 * sharing the same GL state. DrawFlat runs last, because laying out text can change the font atlas
 * that it uploads. Quads are painted in the order they were added, so that order decides what
 * covers what. Construction, drawing and destruction all need the GL context to be current.
 */
#include "platform/render/renderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"
#include "platform/render/shape_meshes.h"
#include "platform/render/text_layout.h"

namespace render {

namespace {

// Attributes 0 and 1 advance per vertex and 2 to 6 per instance. A matrix takes four slots, one
// for each column, so the numbers here must agree with the attribute setup in the constructor and
// in Draw.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  mat4 m = mat4(aM0, aM1, aM2, aM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(m) * aNormal;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

// uLight points the way the light travels, hence the minus sign. Fog grows with the square of the
// distance into its range: with fog from 40 to 160, a point 100 away has f = 0.5 and takes a
// quarter of the sky colour. The 0.001 floor avoids dividing by zero when start and end are equal.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLight;
uniform vec3 uSky;
uniform vec3 uEye;
uniform vec2 uFog;
out vec4 outColor;
void main() {
  vec3 n = normalize(vNormal);
  float direct = max(dot(n, -uLight), 0.0);
  vec3 ambient = mix(vec3(0.50, 0.54, 0.62), vec3(0.82, 0.88, 0.97), 0.5 + 0.5 * n.y);
  vec3 c = vColor.rgb * (ambient * 0.75 + vec3(1.0, 0.97, 0.9) * direct * 0.45);
  float f = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  outColor = vec4(mix(min(c, vec3(1.0)), uSky, f * f), vColor.a);
}
)";

// Positions arrive already in world or canvas space, so uProj is all that differs between the two.
// Parameters and fill are equal at all corners of a quad, so interpolation leaves them unchanged.
const char* const kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
layout(location = 4) in vec4 aFill;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
out vec4 vFill;
void main() {
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  vFill = aFill;
  gl_Position = uProj * vec4(aPos, 1.0);
}
)";

// Modes: 0 rounded rectangle, 1 glyph (distance field), 2 soft disc, 3 shadow, 4 picture.
const char* const kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
in vec4 vFill;
uniform sampler2D uAtlas;
uniform sampler2D uPicture;
out vec4 outColor;
void main() {
  int mode = int(vParams.x + 0.5);
  vec4 c = vColor;
  if (mode == 1) {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.7, 0.002);
    float body = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = smoothstep(0.25 - w, 0.25 + w, d);
    outColor = vec4(mix(vec3(0.07, 0.09, 0.16), c.rgb, body), c.a * edge);
    if (outColor.a < 0.004) discard;
    return;
  }
  if (mode == 2 || mode == 3) {
    float r = length(vUv * 2.0 - 1.0);
    float a = 1.0 - smoothstep(mode == 2 ? 0.45 : 0.25, 1.0, r);
    outColor = vec4(c.rgb, c.a * a);
    if (outColor.a < 0.004) discard;
    return;
  }
  int kind = int(vFill.x + 0.5);
  float amount = vFill.y;
  int origin = int(vFill.z + 0.5);
  if (kind == 1) {
    if ((origin == 1 ? 1.0 - vUv.x : vUv.x) > amount) discard;
  } else if (kind == 2) {
    if ((origin == 1 ? 1.0 - vUv.y : vUv.y) > amount) discard;
  } else if (kind == 3) {
    vec2 d = vUv - 0.5;
    float angle = atan(d.y, d.x);
    float start = origin == 0 ? -1.5707963 : origin == 1 ? 0.0 : origin == 2 ? 1.5707963 : 3.1415927;
    float t = vFill.w > 0.5 ? start - angle : angle - start;
    if (mod(t, 6.2831853) / 6.2831853 > amount) discard;
  }
  vec2 size = max(vParams.zw, vec2(0.001));
  vec2 p = vUv * size;
  float r = min(vParams.y, 0.5 * min(size.x, size.y));
  vec2 q = abs(p - size * 0.5) - (size * 0.5 - r);
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float a = clamp(0.5 - dist / max(fwidth(dist), 0.0001), 0.0, 1.0);
  if (mode == 4) c *= texture(uPicture, vec2(vUv.x, 1.0 - vUv.y));
  outColor = vec4(c.rgb, c.a * a);
  if (outColor.a < 0.004) discard;
}
)";

// Returns the shader even when it failed, so that Link can attach and delete it as usual. The
// error is written only on failure, so an earlier message survives a later success.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
  }
  return shader;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // A shader that did not compile also fails the link, so the link log is used only when there is
  // no earlier message to explain it.
  if (!ok && error.empty()) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
  }
  return program;
}

// Copied to the GPU byte for byte, 64 bytes of matrix and 16 of colour. Draw takes its attribute
// offsets from these fields.
struct Instance {
  glm::mat4 model;
  glm::vec4 color;
};

}  // namespace

// Values that could have been uniforms are repeated in each vertex, so quads with different modes,
// corners and fills can share one draw call. A plain 100 by 40 box with radius 12 has params {0,
// 12, 100, 40}.
struct Renderer::FlatVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec4 params;  // mode, corner radius, width, height
  glm::vec4 fill;    // kind, amount, origin, clockwise
};

// A run of vertices in flat_ that one draw call can cover. The clip is x, y, width and height in
// canvas units, and counts only when clipped is set.
struct Renderer::Batch {
  bool overlay = false;
  bool clipped = false;
  glm::vec4 clip{0.f};
  unsigned texture = 0;  // a picture, or none
  size_t first = 0;
  size_t count = 0;
};

// The GL names the renderer owns, apart from the pictures. A location left at -1 is ignored by
// glUniform calls. The instances list stays here between frames so that its memory is reused.
struct Renderer::Gl {
  GLuint lit = 0, flat = 0;
  GLint litViewProj = -1, litLight = -1, litSky = -1, litEye = -1, litFog = -1;
  GLint flatProj = -1, flatAtlas = -1, flatPicture = -1;
  GLuint shapeVao[kShapeCount] = {}, shapeVbo[kShapeCount] = {};
  GLsizei shapeCount[kShapeCount] = {};
  GLuint instanceVbo = 0;
  GLuint flatVao = 0, flatVbo = 0;
  GLuint atlas = 0, white = 0;
  std::vector<Instance> instances;
};

// Failures do not throw: they are kept in error_, where a shader message takes precedence over a
// font one.
Renderer::Renderer() : gl_(std::make_unique<Gl>()) {
  Gl& g = *gl_;
  g.lit = Link(kLitVertex, kLitFragment, error_);
  g.flat = Link(kFlatVertex, kFlatFragment, error_);
  g.litViewProj = glGetUniformLocation(g.lit, "uViewProj");
  g.litLight = glGetUniformLocation(g.lit, "uLight");
  g.litSky = glGetUniformLocation(g.lit, "uSky");
  g.litEye = glGetUniformLocation(g.lit, "uEye");
  g.litFog = glGetUniformLocation(g.lit, "uFog");
  g.flatProj = glGetUniformLocation(g.flat, "uProj");
  g.flatAtlas = glGetUniformLocation(g.flat, "uAtlas");
  g.flatPicture = glGetUniformLocation(g.flat, "uPicture");

  glGenBuffers(1, &g.instanceVbo);
  for (int s = 0; s < kShapeCount; ++s) {
    const std::vector<MeshVertex> mesh = BuildShape(static_cast<Shape>(s), 14);
    // The shapes are drawn without an index buffer, so this vertex count is also the draw count.
    g.shapeCount[s] = static_cast<GLsizei>(mesh.size());
    glGenVertexArrays(1, &g.shapeVao[s]);
    glBindVertexArray(g.shapeVao[s]);
    glGenBuffers(1, &g.shapeVbo[s]);
    glBindBuffer(GL_ARRAY_BUFFER, g.shapeVbo[s]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(MeshVertex)), mesh.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    // Attributes 2 to 5 take the model's columns and 6 the colour; the divisor of 1 moves them on
    // once per instance. Their pointers are left to Draw, because each shape's instances start at
    // a different offset in the shared buffer.
    for (int k = 0; k < 5; ++k) {
      glEnableVertexAttribArray(static_cast<GLuint>(2 + k));
      glVertexAttribDivisor(static_cast<GLuint>(2 + k), 1);
    }
  }

  glGenVertexArrays(1, &g.flatVao);
  glBindVertexArray(g.flatVao);
  glGenBuffers(1, &g.flatVbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
  const GLsizei stride = sizeof(FlatVertex);
  // The vertex array records the buffer bound at this moment, so flatVbo has to be bound before
  // the calls below. DrawFlat then only refills that buffer.
  auto attribute = [&](GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  attribute(0, 3, offsetof(FlatVertex, position));
  attribute(1, 2, offsetof(FlatVertex, uv));
  attribute(2, 4, offsetof(FlatVertex, color));
  attribute(3, 4, offsetof(FlatVertex, params));
  attribute(4, 4, offsetof(FlatVertex, fill));
  glBindVertexArray(0);

  glGenTextures(1, &g.atlas);
  glBindTexture(GL_TEXTURE_2D, g.atlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Reserves storage only; DrawFlat uploads the glyphs. One channel is enough, as the shader reads
  // just the red one.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  // GL's default minifying filter expects mipmaps, and without them the texture would be
  // incomplete and unusable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Keeps a complete texture on the picture unit for batches that have no picture.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &g.white);
  glBindTexture(GL_TEXTURE_2D, g.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  std::string fontError;
  if (!font_.Load(fontError) && error_.empty()) error_ = fontError;
}

Renderer::~Renderer() {
  Gl& g = *gl_;
  glDeleteProgram(g.lit);
  glDeleteProgram(g.flat);
  glDeleteVertexArrays(kShapeCount, g.shapeVao);
  glDeleteBuffers(kShapeCount, g.shapeVbo);
  glDeleteBuffers(1, &g.instanceVbo);
  glDeleteVertexArrays(1, &g.flatVao);
  glDeleteBuffers(1, &g.flatVbo);
  glDeleteTextures(1, &g.atlas);
  glDeleteTextures(1, &g.white);
  // Files that could not be read are in the map with texture 0.
  for (auto& [file, texture] : pictures_)
    if (texture) glDeleteTextures(1, &texture);
}

// Failures are cached as 0 too, so a missing file is tried and logged once, not every frame.
unsigned Renderer::Picture(const std::string& file) {
  auto it = pictures_.find(file);
  if (it != pictures_.end()) return it->second;
  GLuint texture = 0;
  int w = 0, h = 0, channels = 0;
  const std::string path = engine::ContentPath(file);
  // The final 4 asks for RGBA whatever the file holds; channels only reports the file's own count.
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    engine::Debug::LogError("Renderer: cannot read the picture " + path + "; drawing its colour");
  } else {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // stb gives the top row first and GL puts the first row at v = 0, so the picture is stored
    // upside down. The flat shader's 1.0 - vUv.y makes up for it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    stbi_image_free(pixels);
  }
  pictures_[file] = texture;
  return texture;
}

// Carries on with the last batch when its state matches, else opens a new one at the end of flat_.
// Only the last is compared, because joining an earlier batch would change the painting order.
// AddQuad counts into the last batch, so this must be called before it.
void Renderer::StartBatch(bool overlay, bool clipped, glm::vec4 clip, unsigned texture) {
  if (!batches_.empty()) {
    const Batch& b = batches_.back();
    if (b.overlay == overlay && b.clipped == clipped && (!clipped || b.clip == clip) && b.texture == texture) return;
  }
  Batch b;
  b.overlay = overlay;
  b.clipped = clipped;
  b.clip = clip;
  b.texture = texture;
  b.first = flat_.size();
  batches_.push_back(b);
}

// Corners run lower left, upper left, upper right, lower right, with uv0 at the first and uv1 at
// the third.
void Renderer::AddQuad(const std::array<glm::vec3, 4>& c, glm::vec4 color, glm::vec4 params, glm::vec4 fill,
                       glm::vec2 uv0, glm::vec2 uv1) {
  const FlatVertex v[4] = {{c[0], {uv0.x, uv0.y}, color, params, fill},
                           {c[1], {uv0.x, uv1.y}, color, params, fill},
                           {c[2], {uv1.x, uv1.y}, color, params, fill},
                           {c[3], {uv1.x, uv0.y}, color, params, fill}};
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  for (int i : {0, 1, 2, 0, 2, 3}) flat_.push_back(v[i]);
  batches_.back().count += 6;
  ++stats_.flatQuads;
}

void Renderer::AddItem(const UiItem& item, bool overlay) {
  if (item.isText) return AddText(item, overlay);
  // The texture is part of the batch state, so the picture has to be loaded before StartBatch.
  const unsigned texture = item.picture.empty() ? 0u : Picture(item.picture);
  StartBatch(overlay, item.clipped, item.clip, texture);
  // The symbol is laid out as a text item in the same box and added after the image, so it is
  // painted on top. It is white but keeps the item's alpha, so both fade together. An item with a
  // fill gets no symbol.
  if (!item.symbol.empty() && item.fill == FillKind::None) {
    AddImage(item, texture);
    UiItem symbol = item;
    symbol.isText = true;
    symbol.text = item.symbol;
    symbol.color = {1.f, 1.f, 1.f, item.color.a};
    symbol.autoSize = true;
    // A box of 100 by 50 allows up to 31.
    symbol.fontSizeMax = std::min(item.size.x, item.size.y) * 0.62f;
    symbol.fontSizeMin = 4.f;
    AddText(symbol, overlay);
    return;
  }
  AddImage(item, texture);
}

void Renderer::AddImage(const UiItem& item, unsigned texture) {
  // The enums cross to the shader as floats and are rounded back there, so their values must match
  // the numbers it tests.
  const glm::vec4 fill(static_cast<float>(item.fill), item.fillAmount, static_cast<float>(item.fillOrigin),
                       item.fillClockwise ? 1.f : 0.f);
  // A loaded picture wins over stripes. One that failed has texture 0, so the item falls back to
  // its stripes or plain colour.
  if (item.stripes.empty() || texture) {
    AddQuad(item.corners, item.color, {texture ? 4.f : 0.f, item.cornerRadius, item.size.x, item.size.y}, fill);
    return;
  }
  // Equal bands, the first at the top (or on the left).
  const auto& c = item.corners;
  const glm::vec3 across = c[3] - c[0], up = c[1] - c[0];
  const float n = static_cast<float>(item.stripes.size());
  for (size_t i = 0; i < item.stripes.size(); ++i) {
    const float a = static_cast<float>(i) / n, b = static_cast<float>(i + 1) / n;
    std::array<glm::vec3, 4> band;
    glm::vec2 size = item.size;
    if (item.verticalStripes) {
      band = {c[0] + across * a, c[0] + across * a + up, c[0] + across * b + up, c[0] + across * b};
      size.x /= n;
    } else {
      // Up is measured from the lower edge, so the bands are counted down from 1: the first of
      // three covers 2/3 to 1, the top third.
      band = {c[0] + up * (1.f - b), c[0] + up * (1.f - a), c[0] + up * (1.f - a) + across, c[0] + up * (1.f - b) + across};
      size.y /= n;
    }
    // Multiplying by the item's colour lets its tint and alpha carry over to the stripes. The
    // bands have no corner radius, so they meet without gaps.
    AddQuad(band, item.color * item.stripes[i], {0.f, 0.f, size.x, size.y}, fill);
  }
}

void Renderer::AddText(const UiItem& item, bool overlay) {
  const TextLayout layout = LayOutText(font_, item);
  // Leaving before StartBatch avoids opening a batch for text with no glyphs.
  if (layout.quads.empty()) return;
  StartBatch(overlay, item.clipped, item.clip, 0);
  const auto& c = item.corners;
  const glm::vec2 size = glm::max(item.size, glm::vec2(1.f));
  // The step in space for one canvas unit along each edge, so glyphs follow the item's rotation
  // and scale. A 200 unit wide item spanning 4 world units gives an ex of length 0.02. The minimum
  // size of 1 above avoids dividing by zero.
  const glm::vec3 ex = (c[3] - c[0]) / size.x, ey = (c[1] - c[0]) / size.y;
  auto at = [&](glm::vec2 p) { return c[0] + ex * p.x + ey * p.y; };
  for (const GlyphQuad& q : layout.quads) {
    const std::array<glm::vec3, 4> corners = {at(q.min), at({q.min.x, q.max.y}), at(q.max), at({q.max.x, q.min.y})};
    // The v coordinates are swapped, putting uv1.y on the glyph's lower edge. Glyph mode returns
    // before the shader looks at radius, size or fill, so these stay zero.
    AddQuad(corners, item.color, {1.f, 0.f, 0.f, 0.f}, glm::vec4(0.f), {q.uv0.x, q.uv1.y}, {q.uv1.x, q.uv0.y});
  }
}

// Draws into whichever framebuffer is bound. The clears below empty last frame's lists but keep
// their memory.
void Renderer::Draw(const DrawScene& scene, glm::ivec2 framebuffer, const Settings& settings) {
  Gl& g = *gl_;
  stats_ = {};
  flat_.clear();
  batches_.clear();
  // Reset only here, before the frame lays out any text, so that no quad already gathered holds
  // coordinates into the old atlas.
  if (font_.NearlyFull()) font_.Reset();

  const glm::vec2 screen = glm::max(scene.screen, glm::vec2(1.f));
  const Eye& eye = scene.eye;
  const glm::mat4 flipZ = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
  // Read from the right: move the eye to the origin, turn the world into its axes (the transpose
  // of a rotation is its inverse), then mirror z. The mirror is needed because glm::perspective
  // looks along negative z, so a point 5 ahead of the eye must end up at -5.
  const glm::mat4 view = flipZ * glm::mat4(glm::transpose(eye.axes)) * glm::translate(glm::mat4(1.f), -eye.position);
  const glm::mat4 projection = glm::perspective(glm::radians(eye.fieldOfView), screen.x / screen.y, eye.nearClip, eye.farClip);
  const glm::mat4 viewProj = projection * view;
  // One canvas unit maps to one unit of screen, with the origin at the bottom left. The deep z
  // range keeps tilted items from being cut off.
  const glm::mat4 screenProj = glm::ortho(0.f, screen.x, 0.f, screen.y, -10000.f, 10000.f);

  glViewport(0, 0, framebuffer.x, framebuffer.y);
  // glClear obeys the scissor box and the depth mask, so both are set before it; a leftover clip
  // would limit the clear to its own rectangle.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(settings.sky.r, settings.sky.g, settings.sky.b, 1.f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // Solids: opaque first, then the see-through ones without depth writes.
  if (eye.found && !scene.solids.empty()) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Closed solids show their outer faces only; the view's mirrored z turns their
    // counter-clockwise faces clockwise on the screen. (Flat quads and discs face up.)
    glFrontFace(GL_CW);
    glUseProgram(g.lit);
    glUniformMatrix4fv(g.litViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::vec3 light = glm::normalize(settings.lightDirection);
    glUniform3fv(g.litLight, 1, glm::value_ptr(light));
    glUniform3fv(g.litSky, 1, glm::value_ptr(settings.sky));
    glUniform3fv(g.litEye, 1, glm::value_ptr(eye.position));
    glUniform2fv(g.litFog, 1, glm::value_ptr(settings.fog));
    // Grouped by pass and shape.
    struct Range {
      size_t first, count;
    };
    Range ranges[2][kShapeCount] = {};
    g.instances.clear();
    g.instances.reserve(scene.solids.size());
    for (int pass = 0; pass < 2; ++pass)
      for (int s = 0; s < kShapeCount; ++s) {
        // A solid with alpha 1 goes into pass 0, one with 0.5 into pass 1, and one with 0 into
        // neither.
        ranges[pass][s].first = g.instances.size();
        for (const Solid& solid : scene.solids)
          if (static_cast<int>(solid.shape) == s && (solid.color.a < 0.999f) == (pass == 1) && solid.color.a > 0.f)
            g.instances.push_back({solid.model, solid.color});
        ranges[pass][s].count = g.instances.size() - ranges[pass][s].first;
        // Opaque nearest first, so the depth test spares the shading of what lies behind;
        // see-through farthest first, so they blend over what they cover.
        auto away = [&](const Instance& i) { return glm::distance(glm::vec3(i.model[3]), eye.position); };
        // The range just added is the tail of the list, so sorting up to end() leaves earlier
        // shapes alone. Distance is measured to the model's translation, its fourth column.
        std::sort(g.instances.begin() + static_cast<long>(ranges[pass][s].first), g.instances.end(),
                  [&](const Instance& a, const Instance& b) { return pass == 0 ? away(a) < away(b) : away(a) > away(b); });
      }
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instances.size() * sizeof(Instance)), g.instances.data(),
                 GL_STREAM_DRAW);
    for (int pass = 0; pass < 2; ++pass) {
      // See-through solids are still tested against the opaque ones, but do not hide each other.
      glDepthMask(pass == 0 ? GL_TRUE : GL_FALSE);
      for (int s = 0; s < kShapeCount; ++s) {
        const Range& r = ranges[pass][s];
        if (r.count == 0) continue;
        const bool flat = s == static_cast<int>(Shape::Quad) || s == static_cast<int>(Shape::Disc);
        // Culling would make a flat shape vanish from one side, and would hide the far walls of a
        // see-through solid.
        if (flat || pass == 1)
          glDisable(GL_CULL_FACE);
        else
          glEnable(GL_CULL_FACE);
        glBindVertexArray(g.shapeVao[s]);
        // OpenGL 3.3 cannot start drawing at a given instance, so the pointers are moved instead.
        // With 80 bytes per instance, a range starting at 3 has its matrices from byte 240 and its
        // colours from 304.
        const size_t base = r.first * sizeof(Instance);
        for (int k = 0; k < 4; ++k)
          glVertexAttribPointer(static_cast<GLuint>(2 + k), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<void*>(base + offsetof(Instance, model) + sizeof(glm::vec4) * static_cast<size_t>(k)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glDrawArraysInstanced(GL_TRIANGLES, 0, g.shapeCount[s], static_cast<GLsizei>(r.count));
        ++stats_.drawCalls;
        stats_.solids += static_cast<int>(r.count);
      }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
  }

  // Flat things in the world: shadows, particles, world-space canvases.
  if (eye.found) {
    // Shadows and particles call AddQuad directly, so a batch must be open for them. DrawFlat
    // skips it if it stays empty.
    StartBatch(false, false, glm::vec4(0.f), 0);
    for (const ShadowBlob& s : scene.shadows) {
      // The small lift keeps the shadow from flickering against a floor at the same height.
      const glm::vec3 p = s.position + glm::vec3(0.f, 0.03f, 0.f);
      const float r = s.radius;
      AddQuad({p + glm::vec3(-r, 0, -r), p + glm::vec3(-r, 0, r), p + glm::vec3(r, 0, r), p + glm::vec3(r, 0, -r)},
              {0.1f, 0.12f, 0.2f, 0.35f}, {3.f, 0.f, 1.f, 1.f}, glm::vec4(0.f));
    }
    const glm::vec3 right = eye.axes[0], up = eye.axes[1];
    for (const Billboard& b : scene.particles) {
      // Built from the eye's own right and up axes, the square always faces the view.
      const glm::vec3 x = right * (b.size * 0.5f), y = up * (b.size * 0.5f);
      AddQuad({b.position - x - y, b.position - x + y, b.position + x + y, b.position + x - y}, b.color,
              {2.f, 0.f, 1.f, 1.f}, glm::vec4(0.f));
    }
    for (const UiItem& item : scene.worldUi) AddItem(item, false);
  }
  // Overlay items are drawn without a depth test, so adding the topmost ones last is what puts
  // them in front.
  for (const UiItem& item : scene.overlay) AddItem(item, true);
  for (const UiItem& item : scene.topmost) AddItem(item, true);
  DrawFlat(viewProj, screenProj, framebuffer, screen);
}

// Uploads the gathered quads once and draws the batches in order, with the atlas on texture unit 0
// and pictures on unit 1.
void Renderer::DrawFlat(const glm::mat4& world, const glm::mat4& screenProj, glm::ivec2 framebuffer, glm::vec2 screen) {
  Gl& g = *gl_;
  if (flat_.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.atlas);
  // Text for the frame is already laid out, so this one upload covers each glyph the batches use.
  if (font_.dirty()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                    font_.pixels().data());
    font_.MarkClean();
  }
  glUseProgram(g.flat);
  glUniform1i(g.flatAtlas, 0);
  glUniform1i(g.flatPicture, 1);
  glBindVertexArray(g.flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat_.size() * sizeof(FlatVertex)), flat_.data(), GL_STREAM_DRAW);
  // Flat quads often share a plane, and depth written by one could reject parts of the next. World
  // batches are still tested against the solids.
  glDepthMask(GL_FALSE);
  const glm::vec2 toPixels = glm::vec2(framebuffer) / screen;
  // -1 matches neither kind of batch, so the first one drawn sets the projection and depth test.
  int projection = -1;
  for (const Batch& b : batches_) {
    if (b.count == 0) continue;
    if (projection != static_cast<int>(b.overlay)) {
      projection = static_cast<int>(b.overlay);
      glUniformMatrix4fv(g.flatProj, 1, GL_FALSE, glm::value_ptr(b.overlay ? screenProj : world));
      if (b.overlay)
        glDisable(GL_DEPTH_TEST);
      else
        glEnable(GL_DEPTH_TEST);
    }
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Rounds outwards so that partly covered pixels stay visible. At 1.5 pixels per unit, a clip
      // at x = 5 with width 10 runs from 7 to 23.
      const glm::ivec2 lo(glm::floor(glm::vec2(b.clip.x, b.clip.y) * toPixels));
      const glm::ivec2 hi(glm::ceil(glm::vec2(b.clip.x + b.clip.z, b.clip.y + b.clip.w) * toPixels));
      // glScissor rejects negative sizes and would keep the previous box, so they become 0, which
      // hides everything.
      glScissor(lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : g.white);
    // The atlas stays bound on unit 0, so that unit is made active again.
    glActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace render
