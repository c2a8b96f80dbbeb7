#pragma once
// The desktop's answer to the host activity's three kinds of static method (the application
// names them in its JavaHost), for the window:
// - open a link: the link opens in the desktop's browser through `xdg-open`, started with
//   posix_spawn (no shell: the URL is one argument, never parsed). Only http and https links
//   with a host are opened; anything else (file:, javascript:, control characters) is refused
//   with a log line: the banner's link comes from the server.
// - share: the text and the picture are kept in share/ of the writable
//   directory as tweet-NNNN.txt and tweet-NNNN.png (numbers go on from the highest there and
//   never overwrite), and the web tweet composer opens with the text, the same way. The log
//   says where the picture is, to attach by hand.
// - interstitial: hands over to the window, which stands its flyer (see window.h).
// Every call is also recorded as a "native" event, as the headless host records it.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/links.h"
#include "engine/services/java_bridge.h"
#include "engine/services/result.h"

namespace engine {

struct DesktopHostOptions {
  JavaHost host;                    // the host class and methods the application calls
  std::string writableDir;          // share/ is made here
  std::string opener = "xdg-open";  // found on PATH
  // The web tweet composer; the URL-encoded text is appended.
  std::string tweetComposer = "https://twitter.com/intent/tweet?text=";
  // Stands the interstitial (called from the game's frame; the window shows it after the
  // frame). Without it the call is only logged.
  std::function<void()> showInterstitial;
};

class DesktopHost : public JavaBridge {
 public:
  explicit DesktopHost(DesktopHostOptions options);
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // The window's main thread is the only one there is: it counts as attached.
  bool attachCurrentThread(bool& attachedNow) override;
  void detachCurrentThread() override {}
  bool lookupStaticMethod(JavaMethod& out, const std::string& className,
                          const std::string& methodName, const std::string& signature) override;
  void callStaticVoidMethod(const JavaMethod& method,
                            const std::vector<std::string>& args) override;

  // Opens `url` in the browser; false (with a log line) when it is refused or cannot start.
  bool openUrl(const std::string& url);
  // Keeps the tweet in share/ and opens the composer; the path of the kept text ("" when
  // nothing could be kept).
  std::string shareTweet(const std::string& text, const std::string& imagePath);
  // Waits up to `seconds` for the programs started so far to end (they are reaped as they
  // end in any case); true when none is left.
  bool waitForOpeners(double seconds);

 private:
  void reap();  // the programs that have ended, without waiting

  DesktopHostOptions options_;
  std::vector<pid_t> children_;
};

std::unique_ptr<DesktopHost> makeDesktopHost(DesktopHostOptions options);

}  // namespace engine
