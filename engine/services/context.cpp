#include "engine/services/context.h"

#include "engine/core/assert.h"

namespace engine {

namespace {
ServiceContext& (*gSource)() = nullptr;
}  // namespace

ServiceContext& serviceContext() {
  NEKO_ASSERT(gSource != nullptr, "a service was used in a program without the director");
  return gSource();
}

void setServiceContextSource(ServiceContext& (*source)()) { gSource = source; }

}  // namespace engine
