#include "engine/services/context.h"

#include "engine/core/assert.h"

namespace engine {

namespace {
ServiceContext& (*gSource)() = nullptr;
}  // namespace

ServiceContext& serviceContext() {
  // Checked in every build: without it a release build would call through a null pointer.
  if (gSource == nullptr) {
    assertFailed("gSource != nullptr", "a service was used in a program without the director",
                 __FILE__, __LINE__);
  }
  return gSource();
}

void setServiceContextSource(ServiceContext& (*source)()) { gSource = source; }

}  // namespace engine
