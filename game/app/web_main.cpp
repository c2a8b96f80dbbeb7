// nekoyashiki in the browser: the game on the page's canvas (web/index.html). The page says
// which server to talk to (its own origin, or ?server=URL) in Module.nekoServer, keeps the
// save folder /save in the browser's storage and the asset pack at /assets. Scripts drive
// and read the game through window.nekoyashiki.command(line), which lands in neko_command:
// one driver line, its answer as the headless driver gives it.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/driver/driver_session.h"
#include "engine/platform/headless.h"
#include "engine/platform/sdl/window.h"
#include "engine/platform/web/web_window.h"
#include "engine/services/http.h"
#include "engine/services/store.h"
#include "game/app/desktop_banner.h"
#include "game/app/game_app.h"
#include "game/app/game_driver_host.h"
#include "game/app/java_host.h"
#include "game/app/settings.h"
#include "game/data/common_item.h"
#include "game/data/save_keys.h"
#include "game/online/native_launcher.h"

namespace {

struct WebRun {
  std::unique_ptr<neko::GameApp> app;
  engine::WindowOptions window;
  neko::GameDriverHost host;
  neko::DesktopBanner banner;
  std::unique_ptr<engine::headless::DriverSession> driver;
  std::string answer;  // the last command's, read by the page before the next
};

WebRun& run() {
  static WebRun r;
  return r;
}

// clang-format off
EM_JS(char*, neko_page_server, (), {
  var url = Module.nekoServer || "";
  var n = lengthBytesUTF8(url) + 1;
  var p = _malloc(n);
  stringToUTF8(url, p, n);
  return p;
});
// clang-format on

// The page's server (its own origin, or ?server=URL); "" (offline) for one that is no
// http(s) URL with a host.
std::string pageServer() {
  char* p = neko_page_server();
  std::string url = p != nullptr ? p : "";
  free(p);
  if (const std::string why = engine::serverUrlProblem(url); !url.empty() && !why.empty()) {
    std::fprintf(stderr, "nekoyashiki: not talking to the server \"%s\": %s; playing offline\n",
                 url.c_str(), why.c_str());
    return "";
  }
  return url;
}

// clang-format off
EM_JS(int, neko_page_benchmark, (), {
  return new URLSearchParams(location.search).has("bench") ? 1 : 0;
});

EM_JS(void, neko_benchmark_done, (double hourMs, double frames), {
  Module.nekoBench = {hourMs: hourMs, frames: frames};
  console.log("nekoyashiki bench: one hour of game time in " + hourMs.toFixed(1) + " ms (" +
              frames + " frames)");
});
// clang-format on

// ?bench: one hour of headless play from the demo's save (the tour done, some money, a
// gimmick), seed 1, as `nekoyashiki --headless --driver --demo --seed 1` steps it natively
// (bench/web/measure-web times both in the same run).
int runBenchmark(neko::GameApp& app) {
  engine::LaunchOptions options;
  options.dataDir = "/tmp/bench/";
  options.assetDir = "/assets";
  options.javaHost = neko::gameJavaHost();
  options.appName = neko::kGameName;
  options.seed = 1;
  // Offline, as the native run without --server.
  neko::CommonItem::sharedCommonItem().settings.serverUrl = "";
  if (const engine::Status launched = engine::launchHeadless(app, options); !launched) {
    std::fprintf(stderr, "nekoyashiki: %s\n", launched.why().c_str());
    return 2;
  }
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(neko::key::kTutorial, 1);
  store.setIntegerForKey(neko::key::kMoney, 5000);
  store.setIntegerForKey(neko::key::kEsa, 5);
  store.setIntegerForKey(neko::key::gimmickOwned(0, 0), 1);
  store.setIntegerForKey(neko::key::gimmickFullness(0, 0), 100);
  (void)store.flush();  // in memory all the same
  const double start = emscripten_get_now();
  const uint64_t frames = engine::runFor(3600);
  neko_benchmark_done(emscripten_get_now() - start, static_cast<double>(frames));
  return 0;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* neko_command(const char* line) {
  WebRun& r = run();
  nlohmann::ordered_json answer;
  if (!r.driver) {
    answer = {{"ok", false}, {"error", "the game has not started"}};
  } else {
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (parsed.is_object() && parsed.value("cmd", "") == "step") {
      // The browser's clock runs the game here; a script waits instead.
      answer = {{"ok", false}, {"error", "the browser's clock runs the game; step is not offered"}};
    } else {
      try {
        answer = r.driver->handleLine(line);
      } catch (const std::exception& e) {
        // Nothing a script sends may end the page's program.
        answer = {{"ok", false}, {"error", e.what()}};
      }
    }
  }
  // As the driver writes its lines: bytes that are not UTF-8 (from a server) as U+FFFD.
  r.answer = answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return r.answer.c_str();
}

int main() {
  WebRun& r = run();
  r.app = neko::createGameApp();
  if (neko_page_benchmark() != 0) return runBenchmark(*r.app);
  engine::LaunchOptions& options = r.window.services;
  options.dataDir = "/save/";
  options.assetDir = "/assets";
  options.javaHost = neko::gameJavaHost();
  options.appName = neko::kGameName;
  options.recordEvents = true;
  options.eventLimit = 10000;
  neko::CommonItem::sharedCommonItem().settings.serverUrl = neko::serverBaseUrl(pageServer());
  r.window.title = neko::kGameName;
  r.window.flyerImage = neko::kFlyerImage;
  r.window.fixedStep = 1.0 / 60;
  // The canvas: the viewport at the device's pixel ratio.
  r.window.canvasPixels = true;
  r.window.width = EM_ASM_INT({ return Module.nekoCanvasSize()[0]; });
  r.window.height = EM_ASM_INT({ return Module.nekoCanvasSize()[1]; });
  r.window.afterFrame = [&r] {
    r.banner.update();
    return true;
  };
  r.window.host = &r.host;
  const int code = engine::startWebWindow(*r.app, r.window);
  if (code != 0) return code;
  r.driver = std::make_unique<engine::headless::DriverSession>(*r.app, r.host);
  EM_ASM({
    if (Module.nekoStarted) Module.nekoStarted();
  });
  return 0;
}
