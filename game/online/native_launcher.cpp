#include "game/online/native_launcher.h"

#include <vector>

#include "engine/core/director.h"
#include "engine/services/java_bridge.h"
#include "engine/services/log.h"
#include "game/app/java_host.h"
#include "game/data/common_item.h"

namespace neko {

namespace {

constexpr const char* kLogTag = "NativeLauncher";

const std::string& hostClass() { return CommonItem::sharedCommonItem().settings.hostActivityClass; }

// Calls a static void method of the host activity with text arguments, from any thread:
// a thread without an environment is attached for the call (and silently skipped when
// that fails). A missing method is logged and nothing is called.
void callHost(const engine::HostMethod& method, const std::vector<std::string>& args) {
  engine::JavaBridge& java = engine::Director::getInstance().java();
  bool attachedNow = false;
  if (!java.attachCurrentThread(attachedNow)) return;

  engine::JavaMethod info;
  if (java.lookupStaticMethod(info, hostClass(), method.name, method.signature)) {
    java.callStaticVoidMethod(info, args);
    engine::logLine(kLogTag, "Call Method Finish");
  } else {
    engine::logLine(kLogTag, "failed:Method could not be found... ClassName[" + hostClass() +
                                 "] Method[" + method.name + "]");
  }
  if (attachedNow) java.detachCurrentThread();
}

}  // namespace

void NativeLauncher::openURL(const std::string& url) { callHost(gameJavaHost().openUrl, {url}); }

void NativeLauncher::openTweetDialog(const std::string& text, const std::string& imagePath) {
  callHost(gameJavaHost().share, {text, imagePath});
}

void NativeLauncher::launchInterstitial() {
  engine::JavaBridge& java = engine::Director::getInstance().java();
  engine::JavaMethod info;
  // The bridge's own lookup writes the failure to the log.
  const engine::HostMethod method = gameJavaHost().interstitial;
  if (!java.getStaticMethodInfo(info, hostClass(), method.name, method.signature)) return;
  java.callStaticVoidMethod(info, {});
}

}  // namespace neko
