// Every engine and game test runs with the back ends a platform gives (SDL's fonts and picture
// decoder), as the game does: labels measure and pictures decode before any launch.
#include <gtest/gtest.h>

#include "engine/platform/sdl/backends.h"

namespace {

class SdlBackends : public ::testing::Environment {
 public:
  void SetUp() override { engine::installSdlBackends(); }
};

const ::testing::Environment* const kBackends =
    ::testing::AddGlobalTestEnvironment(new SdlBackends);

}  // namespace
