#pragma once
// A stretch in which game callbacks run outside a frame (a touch delivered between frames,
// an answer fed by a test): a scene replacement and node releases asked meanwhile wait for its
// end, and the store's flushes asked meanwhile are one commit at its end, as those of a frame
// are. Stretches nest; the outermost one's end settles.
#include "engine/core/director.h"

namespace engine {

class CallbackScope {
 public:
  CallbackScope() { Director::getInstance().beginCallbacks(); }
  ~CallbackScope() { Director::getInstance().endCallbacks(); }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

}  // namespace engine
