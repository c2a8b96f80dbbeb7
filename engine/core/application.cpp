/*
 * The destructor clears the pointer only if it is its own, so a replaced application dying later
 * leaves its successor reachable; getInstance may return null.
 */
#include "engine/core/application.h"

#include "engine/services/log.h"

namespace engine {

namespace {
// The one application of the process.
Application* gApplication = nullptr;
}  // namespace

Application::Application() {
  if (gApplication != nullptr) logLine("Application", "a second application replaces the first");
  gApplication = this;
}

Application::~Application() {
  if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() { return gApplication; }

}  // namespace engine
