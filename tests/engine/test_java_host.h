#pragma once
// The Java host the engine's tests play the application of: a class of theirs with the three
// kinds of static method a desktop answers.
#include <string>

#include "engine/services/java_bridge.h"

namespace engine::testing {

inline JavaHost testJavaHost(std::string className) {
  JavaHost host;
  host.className = std::move(className);
  host.openUrl = {"onOpenURL", "(Ljava/lang/String;)V"};
  host.share = {"onOpenTweetDialog", "(Ljava/lang/String;Ljava/lang/String;)V"};
  host.interstitial = {"onLaunchInterstitial", "()V"};
  return host;
}

}  // namespace engine::testing
