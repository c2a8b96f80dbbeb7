#include "engine/services/java_bridge.h"

#include <array>

#include "engine/services/context.h"
#include "engine/services/events.h"
#include "engine/services/log.h"

namespace engine {

namespace {

struct HostMethod {
  const char* name;
  const char* signature;
};

// The static methods the host activity offers the game.
constexpr std::array<HostMethod, 3> kHostMethods{{
    {"onOpenURL", "(Ljava/lang/String;)V"},
    {"onOpenTweetDialog", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"onLaunchInterstitial", "()V"},
}};

class HeadlessJavaBridge : public JavaBridge {
 public:
  explicit HeadlessJavaBridge(std::string hostClass) : hostClass_(std::move(hostClass)) {}

  // The headless process runs the game on its one main thread, which counts as attached.
  bool attachCurrentThread(bool& attachedNow) override {
    attachedNow = false;
    return true;
  }
  void detachCurrentThread() override {}

  bool lookupStaticMethod(JavaMethod& out, const std::string& className,
                          const std::string& methodName, const std::string& signature) override {
    if (className.empty() || className != hostClass_ || !isHostMethod(methodName, signature)) return false;
    out = JavaMethod{className, methodName, signature};
    return true;
  }

  void callStaticVoidMethod(const JavaMethod& method,
                            const std::vector<std::string>& args) override {
    EventRecorder& rec = serviceContext().recorder();
    if (rec.enabled()) rec.record("native", {{"method", method.methodName}, {"args", args}});
  }

 private:
  std::string hostClass_;
};

}  // namespace

void logMissingStaticMethod(const std::string& className, const std::string& methodName,
                            const std::string& signature) {
  logLine("JavaBridge", "failed to find static method " + methodName + signature + " of class " + className);
}

bool JavaBridge::getStaticMethodInfo(JavaMethod& out, const std::string& className,
                                     const std::string& methodName, const std::string& signature) {
  if (lookupStaticMethod(out, className, methodName, signature)) return true;
  logMissingStaticMethod(className, methodName, signature);
  return false;
}

bool isHostMethod(const std::string& methodName, const std::string& signature) {
  for (const HostMethod& m : kHostMethods) {
    if (methodName == m.name && signature == m.signature) return true;
  }
  return false;
}

std::unique_ptr<JavaBridge> makeHeadlessJavaBridge(std::string hostClassName) {
  return std::make_unique<HeadlessJavaBridge>(std::move(hostClassName));
}

}  // namespace engine
