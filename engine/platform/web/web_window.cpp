#include "engine/platform/web/web_window.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/driver/setup.h"
#include "engine/platform/sdl/window_session.h"
#include "engine/platform/web/web_host.h"
#include "engine/services/events.h"
#include "engine/services/files.h"
#include "engine/services/log.h"
#include "engine/services/store.h"

namespace engine {

namespace {

constexpr const char* kTag = "web";

struct WebGame {
  std::unique_ptr<window_impl::WindowSession> session;
  uint64_t persistedCommits = 0;
  bool drewFirstFrame = false;
};

WebGame& game() {
  static WebGame g;
  return g;
}

void persistIfCommitted() {
  const uint64_t commits = Director::getInstance().store().commits();
  if (commits == game().persistedCommits) return;
  game().persistedCommits = commits;
  persistSaveFolder();
}

void oneFrame() {
  WebGame& g = game();
  if (!g.session) return;
  const window_impl::WindowSession::FrameEnd end = g.session->frame();
  if (end == window_impl::WindowSession::FrameEnd::flyer ||
      end == window_impl::WindowSession::FrameEnd::stopped) {
    g.session->resumeClock();  // time in the background is no game time
  }
  persistIfCommitted();
  if (!g.drewFirstFrame) {
    // The page takes its splash down and notes the moment (Module.nekoFirstFrame).
    g.drewFirstFrame = true;
    EM_ASM({
      if (Module.nekoFirstFrame) Module.nekoFirstFrame();
    });
  }
  if (g.session->quitting()) {
    emscripten_cancel_main_loop();
    g.session->finish();
    persistIfCommitted();
    g.session.reset();
  }
}

}  // namespace

void persistSaveFolder() {
  EM_ASM({
    if (Module.nekoPersist) Module.nekoPersist();
  });
}

int startWebWindow(Application& app, const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logLine(kTag, std::string("cannot start SDL's video: ") + SDL_GetError());
    return 1;
  }
  // Browsers start sound only after the first tap (the page resumes it then).
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    logLine(kTag, std::string("no sound: ") + SDL_GetError());
  if (const Status claimed = claimDataFolder(options.services, kTag); !claimed) {
    logLine(kTag, claimed.why());
    return 2;
  }
  // Scripts read the game's events through the driver's lines, as headless.
  Director& d = Director::getInstance();
  d.recorder().setLimit(options.services.eventLimit);
  d.recorder().silence(options.services.eventsOff);
  if (options.services.recordEvents) d.recorder().enable(true);
  auto session = std::make_unique<window_impl::WindowSession>(app, options);
  if (!session->open()) return 1;
  if (const int code = session->start(); code != 0) return code;
  game().session = std::move(session);
  game().persistedCommits = Director::getInstance().store().commits();
  persistSaveFolder();  // a first start's new save is kept at once
  // 0 frames a second: on the browser's animation frames.
  emscripten_set_main_loop(oneFrame, 0, 0);
  return 0;
}

}  // namespace engine

// The page's visibility (web/pre.js): 1 hidden (or leaving), 0 shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void neko_page_visibility(int hidden) {
  engine::WebGame& g = engine::game();
  if (!g.session) return;
  if (hidden != 0) {
    g.session->pageHidden();
    // A failure is logged, and kept values are written at the next flush that succeeds.
    (void)engine::Director::getInstance().store().flush();
    engine::persistIfCommitted();
  } else {
    g.session->pageShown();
    engine::persistIfCommitted();
  }
}

// The viewport's new size in the canvas's pixels (web/pre.js).
extern "C" EMSCRIPTEN_KEEPALIVE void neko_page_resized(int width, int height) {
  engine::WebGame& g = engine::game();
  if (g.session) g.session->resizeTo(width, height);
}

// A scene point in the canvas's pixels (coordinate 0: x, 1: y), for scripts that touch the
// page where the driver's nodes are.
extern "C" EMSCRIPTEN_KEEPALIVE int neko_page_point(float x, float y, int coordinate) {
  engine::WebGame& g = engine::game();
  if (!g.session) return -1;
  const SDL_Point p = g.session->windowPoint({x, y});
  return coordinate == 0 ? p.x : p.y;
}

namespace engine::window_impl {

std::unique_ptr<JavaBridge> WindowSession::makeHost() {
  return makeWebHost(options_.services.javaHost, [this] { flyerAsked_ = true; });
}

}  // namespace engine::window_impl
