/*
 * Joins reading and drawing into one call, and runs it offscreen in a context of its own. The
 * context is created before the view, whose renderer needs a current one, and outlives it in the
 * destructor. A shot makes the context current, binds the target, draws, then reads back.
 */
#include "platform/render/view.h"

#include <epoxy/gl.h>

#include "platform/engine/ui/screen.h"

namespace render {

View::View(SceneReader reader) : reader_(std::move(reader)) {
  const Looks& looks = reader_.looks();
  settings.sky = looks.sky;
  settings.fog = looks.fog;
}

void View::Draw(glm::ivec2 framebuffer, const std::function<void(DrawScene&)>& decorate) {
  reader_.Read(scene_);
  if (decorate) decorate(scene_);
  renderer_.Draw(scene_, framebuffer, settings);
}

std::unique_ptr<OffscreenView> OffscreenView::Create(SceneReader reader, std::string& error) {
  auto context = OffscreenContext::Create(error);
  if (!context) return nullptr;
  std::unique_ptr<OffscreenView> out(new OffscreenView());
  out->context_ = std::move(context);
  out->view_ = std::make_unique<View>(std::move(reader));
  if (!out->view_->ok()) {
    error = out->view_->error();
    return nullptr;
  }
  return out;
}

OffscreenView::~OffscreenView() {
  if (!context_) return;
  context_->MakeCurrent();  // the renderer frees its GL objects in its own context
  view_.reset();
}

const Pixels& OffscreenView::Shoot() { return Shoot(glm::ivec2(glm::round(engine::Screen::size()))); }

const Pixels& OffscreenView::Shoot(glm::ivec2 size) {
  context_->MakeCurrent();
  context_->BindTarget(size);
  view_->Draw(context_->size());
  glFinish();
  // The returned reference is to this one buffer, so the next shot overwrites it; copy the pixels
  // to keep them.
  pixels_ = context_->Read();
  return pixels_;
}

}  // namespace render
