#include "engine/core/application.h"

#include "engine/services/log.h"

namespace engine {

namespace {
// The one application of the process and the context attributes it asked for.
Application* gApplication = nullptr;
GLContextAttrs gContextAttrs;
}  // namespace

Application::Application() {
  if (gApplication != nullptr) logLine("Application", "a second application replaces the first");
  gApplication = this;
}

Application::~Application() {
  if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() { return gApplication; }

void Application::setGLContextAttrs(GLContextAttrs attrs) { gContextAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return gContextAttrs; }

}  // namespace engine
