/*
 * Reaches the application object of the running engine; Engine::Current() throws when none is
 * running.
 */
#include "platform/engine/app/application.h"

#include "platform/engine/core/engine.h"

namespace engine {
Application& Application::Get() { return Engine::Current().app(); }
}  // namespace engine
