#pragma once
// The bridge to the host's Java side: the process's virtual machine and a static-method
// lookup. Three answer it: the headless host here (offers the host's methods the application
// names and records each call), the JNI bridge of a phone build (java_bridge_jni.h: any
// static method) and the desktop window's host (engine/platform/desktop_host.h).
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct JavaMethod {
  std::string className;  // slash-separated
  std::string methodName;
  std::string signature;  // JNI signature
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  // The calling thread's environment: attached already, or attach it. false if that fails.
  virtual bool attachCurrentThread(bool& attachedNow) = 0;
  virtual void detachCurrentThread() = 0;
  // Looks up a static method; false (and a log line) when the class or method is missing.
  bool getStaticMethodInfo(JavaMethod& out, const std::string& className,
                           const std::string& methodName, const std::string& signature);
  // The same lookup without the log line, for callers that write their own.
  virtual bool lookupStaticMethod(JavaMethod& out, const std::string& className,
                                  const std::string& methodName, const std::string& signature) = 0;
  // Calls a static void method with text arguments.
  virtual void callStaticVoidMethod(const JavaMethod& method,
                                    const std::vector<std::string>& args) = 0;
};

// A static method of the Java host: its name and JNI signature.
struct HostMethod {
  std::string name;
  std::string signature;
};

// The Java host the application calls, as the application names it: its class and its static
// methods of the three kinds a desktop answers.
struct JavaHost {
  std::string className;    // slash-separated; "" = no host
  HostMethod openUrl;       // one text: a link to open
  HostMethod share;         // two texts: a message and a picture's path to share
  HostMethod interstitial;  // no argument: an advertisement over the application
  // Whether (className, methodName, signature) is one of its methods.
  bool offers(const std::string& cls, const std::string& methodName,
              const std::string& signature) const;
};

// The log line of a failed getStaticMethodInfo, the same for every bridge.
void logMissingStaticMethod(const std::string& className, const std::string& methodName,
                            const std::string& signature);

// The headless host: offers the host's methods; each call is recorded as a "native" event.
std::unique_ptr<JavaBridge> makeHeadlessJavaBridge(JavaHost host);

}  // namespace engine
