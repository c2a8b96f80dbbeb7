// The JNI bridge against a real Java virtual machine, started in this process with CheckJNI
// (-Xcheck:jni) and everything it prints captured: the game's three native calls reach a
// host class written in Java (compiled by javac at build time) through NativeLauncher. Each
// test ends by checking that CheckJNI had nothing to say.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <jni.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/director.h"
#include "engine/services/events.h"
#include "engine/services/java_bridge.h"
#include "engine/services/java_bridge_jni.h"
#include "game/data/common_item.h"
#include "game/online/native_launcher.h"

namespace jni_test {
namespace {

using engine::Director;
using neko::NativeLauncher;

constexpr const char* kRecordingHost = "nekotest/RecordingHost";
constexpr const char* kPartialHost = "nekotest/PartialHost";

// --- the virtual machine ------------------------------------------------------------------

std::mutex outputMutex;
std::string output;  // what the machine printed (warnings, errors) since the last take

jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
  char text[4096];
  const int n = std::vsnprintf(text, sizeof text, format, args);
  if (n > 0) {
    std::lock_guard<std::mutex> lock(outputMutex);
    output.append(text, std::min<size_t>(static_cast<size_t>(n), sizeof text - 1));
  }
  return n;
}

std::string takeOutput() {
  std::lock_guard<std::mutex> lock(outputMutex);
  std::string out;
  out.swap(output);
  return out;
}

// One machine for the process (a process can make only one). PartialHost is on its class
// path; RecordingHost is not (see ownLoaderClass).
JavaVM* machine() {
  static JavaVM* vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + NEKO_JNI_CLASS_PATH;
    std::vector<JavaVMOption> options = {
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {classPath.data(), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* made = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK)
      return static_cast<JavaVM*>(nullptr);
    return made;
  }();
  return vm;
}

JNIEnv* mainEnv() {
  void* env = nullptr;
  if (machine()->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
  return static_cast<JNIEnv*>(env);
}

// Fails the test (and clears it) when an exception is pending.
bool noException(JNIEnv* env, const char* what) {
  if (!env->ExceptionCheck()) return true;
  env->ExceptionDescribe();  // prints and clears
  ADD_FAILURE() << "Java exception during " << what;
  return false;
}

// RecordingHost, loaded by a URLClassLoader of its own over NEKO_JNI_LOADER_DIR, as an app's
// classes are on a phone: the system class loader (all a thread attached from native code
// has) does not know it. A global reference, kept for the process.
jclass ownLoaderClass() {
  static jclass cls = [] {
    JNIEnv* env = mainEnv();
    jclass result = nullptr;
    if (env == nullptr || env->PushLocalFrame(16) != JNI_OK) return result;
    jclass fileClass = env->FindClass("java/io/File");
    jclass uriClass = env->FindClass("java/net/URI");
    jclass urlClass = env->FindClass("java/net/URL");
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    if (noException(env, "finding the loader's classes")) {
      jobject file =
          env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                         env->NewStringUTF(NEKO_JNI_LOADER_DIR));
      jobject uri = noException(env, "new File")
                        ? env->CallObjectMethod(
                              file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"))
                        : nullptr;
      jobject url =
          uri != nullptr && noException(env, "toURI")
              ? env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"))
              : nullptr;
      jobjectArray urls = url != nullptr && noException(env, "toURL")
                              ? env->NewObjectArray(1, urlClass, url)
                              : nullptr;
      jobject loader =
          urls != nullptr && noException(env, "URL[]")
              ? env->NewObject(loaderClass,
                               env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls)
              : nullptr;
      jobject loaded =
          loader != nullptr && noException(env, "new URLClassLoader")
              ? env->CallObjectMethod(loader,
                                      env->GetMethodID(loaderClass, "loadClass",
                                                       "(Ljava/lang/String;)Ljava/lang/Class;"),
                                      env->NewStringUTF("nekotest.RecordingHost"))
              : nullptr;
      if (loaded != nullptr && noException(env, "loadClass"))
        result = static_cast<jclass>(env->NewGlobalRef(loaded));
    }
    env->PopLocalFrame(nullptr);
    return result;
  }();
  return cls;
}

int staticInt(jclass cls, const char* name) {
  JNIEnv* env = mainEnv();
  jfieldID field = env->GetStaticFieldID(cls, name, "I");
  if (!noException(env, name)) return -1;
  return env->GetStaticIntField(cls, field);
}

// A static String field as UTF-16 (the test compares with the compiler's own u"" texts);
// "<null>" for null.
std::u16string staticText(jclass cls, const char* name) {
  JNIEnv* env = mainEnv();
  jfieldID field = env->GetStaticFieldID(cls, name, "Ljava/lang/String;");
  if (!noException(env, name)) return u"<no field>";
  auto s = static_cast<jstring>(env->GetStaticObjectField(cls, field));
  if (s == nullptr) return u"<null>";
  std::u16string out(static_cast<size_t>(env->GetStringLength(s)), u'\0');
  env->GetStringRegion(s, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(out.data()));
  env->DeleteLocalRef(s);
  return out;
}

void setStaticBoolean(jclass cls, const char* name, bool value) {
  JNIEnv* env = mainEnv();
  jfieldID field = env->GetStaticFieldID(cls, name, "Z");
  if (noException(env, name)) env->SetStaticBooleanField(cls, field, value ? JNI_TRUE : JNI_FALSE);
}

void resetHost(jclass cls) {
  JNIEnv* env = mainEnv();
  jmethodID reset = env->GetStaticMethodID(cls, "reset", "()V");
  if (!noException(env, "reset")) return;
  env->CallStaticVoidMethod(cls, reset);
  noException(env, "reset");
}

// The thread's environment state: JNI_OK (attached) or JNI_EDETACHED.
jint envState() {
  void* env = nullptr;
  return machine()->GetEnv(&env, JNI_VERSION_1_6);
}

// --- the tests ------------------------------------------------------------------------------

class JniBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(machine(), nullptr) << "the Java virtual machine did not start";
    host_ = ownLoaderClass();
    ASSERT_NE(host_, nullptr) << "RecordingHost could not be loaded from " << NEKO_JNI_LOADER_DIR;
    resetHost(host_);
    Director& d = Director::getInstance();
    d.recorder().enable(true);
    d.recorder().take();
    useHost(kRecordingHost);
    d.setJavaBridge(engine::makeJniJavaBridge(machine(), host_, kRecordingHost));
    takeOutput();
  }

  void TearDown() override {
    Director& d = Director::getInstance();
    d.setJavaBridge(engine::makeHeadlessJavaBridge({}));
    d.recorder().take();
    d.recorder().enable(false);
    if (machine() != nullptr) {
      // CheckJNI reports misuse as warnings (or dies on the worst): it must have had nothing to
      // say.
      EXPECT_EQ(takeOutput(), "");
    }
  }

  static void useHost(const char* name) {
    neko::CommonItem::sharedCommonItem().settings.hostActivityClass = name;
  }

  // The log lines written since the last call.
  static std::vector<std::string> logs() {
    std::vector<std::string> out;
    for (const nlohmann::json& e : Director::getInstance().recorder().take()) {
      if (e.value("type", "") == "log") out.push_back(e.value("text", ""));
    }
    return out;
  }

  jclass host_ = nullptr;
};

TEST_F(JniBridgeTest, TextsArriveUnchanged) {
  const struct {
    const char* utf8;
    const char16_t* utf16;
  } cases[] = {
      {"ねこ屋敷\n2行目\r\n3行目", u"ねこ屋敷\n2行目\r\n3行目"},
      {"新しいねこ🐈‍⬛を見つけた😺 #nekoyashiki",
       u"新しいねこ🐈‍⬛を見つけた😺 #nekoyashiki"},
      {"https://nekoyashiki.example/?a=1&b=ね&c=%F0%9F%98%BA",
       u"https://nekoyashiki.example/?a=1&b=ね&c=%F0%9F%98%BA"},
      {"", u""},
  };
  int calls = 0;
  for (const auto& c : cases) {
    NativeLauncher::openURL(c.utf8);
    NativeLauncher::openTweetDialog(c.utf8, "/data/ねこ/shot.png");
    ++calls;
    EXPECT_EQ(staticText(host_, "lastUrl"), c.utf16) << c.utf8;
    EXPECT_EQ(staticText(host_, "lastText"), c.utf16) << c.utf8;
    EXPECT_EQ(staticText(host_, "lastImage"), u"/data/ねこ/shot.png");
    EXPECT_EQ(logs(), (std::vector<std::string>{"Call Method Finish", "Call Method Finish"}));
  }
  NativeLauncher::launchInterstitial();
  EXPECT_EQ(staticInt(host_, "urlCalls"), calls);
  EXPECT_EQ(staticInt(host_, "tweetCalls"), calls);
  EXPECT_EQ(staticInt(host_, "interstitialCalls"), 1);
  EXPECT_TRUE(logs().empty());
}

TEST_F(JniBridgeTest, MalformedUtf8ArrivesAsReplacementCharacters) {
  NativeLauncher::openURL(
      "ね\xFF"
      "こ\xE3\x81"
      "!\xED\xA0\x80");
  EXPECT_EQ(staticText(host_, "lastUrl"), u"ね\uFFFDこ\uFFFD!\uFFFD\uFFFD\uFFFD");
}

TEST(Utf16FromUtf8, MalformedPiecesBecomeOneReplacementEach) {
  const struct {
    const char* utf8;
    const char16_t* utf16;
  } cases[] = {
      {"abc", u"abc"},
      {"\xF0\x9F\x98\xBA", u"\U0001F63A"},                // 4 bytes: a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                // the last code point
      {"\xEF\xBF\xBD", u"\uFFFD"},                        // a real U+FFFD stays one
      {"\x80", u"\uFFFD"},                                // continuation byte alone
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // overlong, three bytes
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xE3\x81", u"\uFFFD"},                            // cut off at the end
      {"\xE3\x81"
       "A",
       u"\uFFFDA"},                   // cut off before an ASCII byte
      {"\xF0\x9F\x98", u"\uFFFD"},    // a 4-byte form missing its last byte
      {"\xFE\xFF", u"\uFFFD\uFFFD"},  // bytes UTF-8 never uses
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::utf16FromUtf8(c.utf8), c.utf16)
        << ::testing::PrintToString(std::string(c.utf8));
  }
}

TEST_F(JniBridgeTest, MissingMethodWritesTheLauncherLineAndCallsNothing) {
  // A host class found by name on this (the main) thread, with onOpenURL only.
  Director::getInstance().setJavaBridge(engine::makeJniJavaBridge(machine(), kPartialHost));
  useHost(kPartialHost);
  ASSERT_TRUE(logs().empty());
  jclass partial = mainEnv()->FindClass(kPartialHost);
  ASSERT_NE(partial, nullptr);

  NativeLauncher::openTweetDialog("ねこ", "/data/shot.png");
  EXPECT_EQ(logs(), (std::vector<std::string>{
                        "failed:Method could not be found... "
                        "ClassName[nekotest/PartialHost] Method[onOpenTweetDialog]"}));
  NativeLauncher::launchInterstitial();
  EXPECT_EQ(logs().size(), 1u);  // the bridge's lookup reports it
  NativeLauncher::openURL("https://nekoyashiki.example/");
  EXPECT_EQ(logs(), std::vector<std::string>{"Call Method Finish"});
  EXPECT_EQ(staticInt(partial, "urlCalls"), 1);
  mainEnv()->DeleteLocalRef(partial);
  EXPECT_EQ(staticInt(host_, "tweetCalls") + staticInt(host_, "interstitialCalls"), 0);
}

TEST_F(JniBridgeTest, MissingHostClassIsLoggedOnceAndEveryCallSkipped) {
  Director::getInstance().setJavaBridge(
      engine::makeJniJavaBridge(machine(), "nekotest/NoSuchHost"));
  useHost("nekotest/NoSuchHost");
  EXPECT_EQ(logs().size(), 1u);  // the bridge, when it is made
  NativeLauncher::openURL("https://nekoyashiki.example/");
  EXPECT_EQ(
      logs(),
      (std::vector<std::string>{
          "failed:Method could not be found... ClassName[nekotest/NoSuchHost] Method[onOpenURL]"}));
  EXPECT_EQ(staticInt(host_, "urlCalls"), 0);
}

TEST_F(JniBridgeTest, ThreadWithoutEnvironmentIsAttachedForTheCallAndDetachedAfter) {
  jint before = JNI_OK;
  jint after = JNI_OK;
  bool foundByName = true;
  std::thread worker([&] {
    before = envState();
    NativeLauncher::openURL("https://nekoyashiki.example/from-a-worker");
    NativeLauncher::openTweetDialog("ワーカー", "/data/w.png");
    NativeLauncher::launchInterstitial();
    after = envState();
    // The premise: on a thread attached from native code the host class cannot be found by
    // name, so the calls above used the reference kept from the main thread.
    JavaVM* vm = machine();
    JNIEnv* env = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
      jclass cls = env->FindClass(kRecordingHost);
      foundByName = cls != nullptr;
      if (env->ExceptionCheck()) env->ExceptionClear();
      if (cls != nullptr) env->DeleteLocalRef(cls);
      vm->DetachCurrentThread();
    }
  });
  worker.join();
  EXPECT_EQ(before, JNI_EDETACHED);
  EXPECT_EQ(after, JNI_EDETACHED);
  EXPECT_FALSE(foundByName);
  EXPECT_EQ(staticText(host_, "lastUrl"), u"https://nekoyashiki.example/from-a-worker");
  EXPECT_EQ(staticText(host_, "lastText"), u"ワーカー");
  EXPECT_EQ(staticInt(host_, "interstitialCalls"), 1);
  EXPECT_EQ(logs(), (std::vector<std::string>{"Call Method Finish", "Call Method Finish"}));
}

TEST_F(JniBridgeTest, AttachedThreadStaysAttached) {
  jint after = JNI_EDETACHED;
  std::thread worker([&] {
    JavaVM* vm = machine();
    JNIEnv* env = nullptr;
    JavaVMAttachArgs named{JNI_VERSION_1_6, const_cast<char*>("render"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &named) != JNI_OK) return;
    NativeLauncher::openURL("https://nekoyashiki.example/");
    NativeLauncher::openTweetDialog("ねこ", "/data/shot.png");
    NativeLauncher::launchInterstitial();
    after = envState();
    vm->DetachCurrentThread();
  });
  worker.join();
  EXPECT_EQ(after, JNI_OK);
  EXPECT_EQ(staticText(host_, "lastThread"), u"render");
  EXPECT_EQ(staticInt(host_, "urlCalls") + staticInt(host_, "tweetCalls") +
                staticInt(host_, "interstitialCalls"),
            3);
}

// The game calls from its render thread, which never returns to Java: references left behind
// by one call would pile up until the machine gives out. CheckJNI warns as soon as the frame
// holds more than it was given.
TEST_F(JniBridgeTest, HundredThousandCallsFromOneFrameLeaveNoLocalReferences) {
  constexpr int kCalls = 100000;
  JNIEnv* env = mainEnv();
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  // 600,000 log lines would only fill the test's output.
  Director::getInstance().recorder().enable(false);
  std::fflush(stderr);
  const int savedErr = ::dup(STDERR_FILENO);
  const int devNull = ::open("/dev/null", O_WRONLY);
  ::dup2(devNull, STDERR_FILENO);
  std::string seen[3];
  for (int i = 0; i < kCalls; ++i) NativeLauncher::openURL("https://nekoyashiki.example/ねこ😺");
  seen[0] = takeOutput();
  for (int i = 0; i < kCalls; ++i) NativeLauncher::openTweetDialog("ねこ屋敷\n😺", "/data/shot.png");
  seen[1] = takeOutput();
  for (int i = 0; i < kCalls; ++i) NativeLauncher::launchInterstitial();
  seen[2] = takeOutput();
  std::fflush(stderr);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(savedErr);
  ::close(devNull);
  env->PopLocalFrame(nullptr);
  const char* names[] = {"openURL", "openTweetDialog", "launchInterstitial"};
  for (int op = 0; op < 3; ++op)
    EXPECT_TRUE(seen[op].empty()) << names[op] << ": " << seen[op].substr(0, 400);
  EXPECT_EQ(staticInt(host_, "urlCalls"), kCalls);
  EXPECT_EQ(staticInt(host_, "tweetCalls"), kCalls);
  EXPECT_EQ(staticInt(host_, "interstitialCalls"), kCalls);
}

// The check above can see a leak: a frame that keeps what it makes is reported (once the
// frame holds more than it asked for; a leak of one reference a call would pass that within
// a few hundred calls).
TEST_F(JniBridgeTest, LeftLocalReferencesAreReportedByCheckJni) {
  JNIEnv* env = mainEnv();
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  for (int i = 0; i < 1000; ++i) env->NewStringUTF("left behind");
  env->PopLocalFrame(nullptr);
  EXPECT_NE(takeOutput().find("local refs"), std::string::npos);
}

TEST_F(JniBridgeTest, ThrowingMethodIsClearedLoggedAndSurvived) {
  const struct {
    const char* name;
    void (*call)();
    const char* method;
  } cases[] = {
      {"openURL", [] { NativeLauncher::openURL("https://nekoyashiki.example/"); }, "onOpenURL"},
      {"openTweetDialog", [] { NativeLauncher::openTweetDialog("ねこ", "/data/shot.png"); },
       "onOpenTweetDialog"},
      {"launchInterstitial", [] { NativeLauncher::launchInterstitial(); }, "onLaunchInterstitial"},
  };
  for (const auto& c : cases) {
    setStaticBoolean(host_, "throwNext", true);
    c.call();
    const std::vector<std::string> lines = logs();
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines[0], std::string("nekotest/RecordingHost.") + c.method +
                            " threw java.lang.IllegalStateException: the host is not ready; "
                            "cleared, the game goes on")
        << c.name;
    EXPECT_FALSE(mainEnv()->ExceptionCheck()) << c.name;
    c.call();  // and the next call goes through
    logs();
  }
  EXPECT_EQ(staticInt(host_, "urlCalls"), 2);
  EXPECT_EQ(staticInt(host_, "tweetCalls"), 2);
  EXPECT_EQ(staticInt(host_, "interstitialCalls"), 2);
}

}  // namespace
}  // namespace jni_test
