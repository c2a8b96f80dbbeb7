// The desktop window platform: SDL window and renderer, input as touches, lifecycle from the
// window's focus, measured and clamped frame times, SDL_mixer audio.
#include "engine/platform/sdl/window.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/capture.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "engine/core/view.h"
#include "engine/platform/desktop_host.h"
#include "engine/driver/driver_host.h"
#include "engine/driver/node_report.h"
#include "engine/platform/sdl/backends.h"
#include "engine/platform/sdl/control.h"
#include "engine/platform/sdl/renderer.h"
#include "engine/driver/setup.h"
#include "engine/services/audio.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "engine/services/java_bridge.h"
#include "engine/services/log.h"
#include "engine/services/store.h"

namespace engine {

namespace {

constexpr const char* kTag = "window";
// While the loop is stopped (in the background) the window redraws and looks at its events
// this often, in milliseconds.
constexpr Uint32 kStoppedWaitMs = 100;
// While the flyer stands, the same (its time is measured to this much).
constexpr Uint32 kFlyerWaitMs = 50;
// Window sizes outside this range (in points) fall back to the default.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;
// Decoded pictures the window keeps (SdlRenderer::setTextureBudget).
constexpr size_t kWindowTextureBudget = size_t{32} << 20;

bool showsSomething(const char* driver) {
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "evdev") != 0;
}

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// The folder (in the writable directory) and the name pattern of F12's screenshots.
constexpr const char* kShotFolder = "screenshots";
constexpr const char* kShotPrefix = "screenshot-";

// The number after the highest screenshot-NNNN.png in `folder` (1 when there is none), so a
// new screenshot never writes over one from an earlier run.
int nextShotNumber(const std::filesystem::path& folder) {
  int highest = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const size_t prefix = std::strlen(kShotPrefix);
    if (name.size() <= prefix + 4 || name.compare(0, prefix, kShotPrefix) != 0 ||
        name.compare(name.size() - 4, 4, ".png") != 0) {
      continue;
    }
    const std::string digits = name.substr(prefix, name.size() - prefix - 4);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    highest = std::max(highest, std::stoi(digits));
  }
  return highest + 1;
}

// With no part of SDL in use any more, SDL itself closes too (it lets go of its desktop bus
// connection only then).
void quitSdlIfUnused() {
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

class WindowSession {
 public:
  WindowSession(Application& app, const WindowOptions& options)
      : app_(app), options_(options), d_(Director::getInstance()) {}

  ~WindowSession() {
    renderer_.reset();
    if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }

  bool open() {
    int w = options_.width;
    int h = options_.height;
    if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) {
      logLine(kTag, "a window of " + std::to_string(w) + " x " + std::to_string(h) +
                        " points cannot be made; using 480 x 853");
      w = 480;
      h = 960;
    }
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      const int wantW = w;
      const int wantH = h;
      fitWindowSize(w, h, usable.w, usable.h);
      if (w != wantW) {
        logLine(kTag, "the screen is too small for " + std::to_string(wantW) + " x " +
                          std::to_string(wantH) + "; opening at " + std::to_string(w) + " x " +
                          std::to_string(h));
      }
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
      logLine(kTag, std::string("cannot open the window: ") + SDL_GetError());
      return false;
    }
    sdlRenderer_ = createRenderer();
    if (sdlRenderer_ == nullptr) {
      logLine(kTag, std::string("cannot make a renderer: ") + SDL_GetError());
      return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) {
      const Size frame = outputSize();
      logLine(kTag, std::string("drawing with ") + info.name + ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? " (vsync)" : "") +
                        ", " + std::to_string(static_cast<int>(frame.width)) + " x " +
                        std::to_string(static_cast<int>(frame.height)) + " pixels");
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
    renderer_->setWindow(window_);
    // The board and one window at a time fit well within this; screens shown earlier lose
    // their pictures first (decoded again when shown again), so the window stays small.
    renderer_->setTextureBudget(kWindowTextureBudget);
    // Frames redraw and show only what changed (where our loops can draw the window's pixels).
    renderer_->setDamageTracking(true);
    // A window smaller than the design keeps its pictures scaled down to its own pixels once,
    // instead of scaling every picture as it is drawn: copied 1:1, they are drawn only where
    // something changed (and take a fraction of the memory).
    renderer_->setPrescaledPictures(true);
    hadFocus_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    if (options_.control) {
      // A reader of the answers that goes away closes the window as "quit" does (below),
      // instead of killing the game at its next answer.
      std::signal(SIGPIPE, SIG_IGN);
      if (!control_.start(STDIN_FILENO)) return false;
    }
    return true;
  }

  // SDL's software renderer drawing into the window's own framebuffer (shared memory on X11),
  // with the frame loop pacing itself: no GL library is loaded. Mesa's alone keeps some 60 MB
  // resident, a third of the game, and the frame is drawn by our software path anyway (the
  // same one as headless captures, well within a frame at the window's sizes). Where the
  // video driver has no framebuffer of its own (SDL's Wayland), or SDL_RENDER_DRIVER names a
  // renderer, SDL's own choice is taken: accelerated with vsync, else software.
  SDL_Renderer* createRenderer() {
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (wanted == nullptr || *wanted == '\0') {
      // A default only: SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
      SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
      if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE)) return r;
      logLine(kTag, std::string("no framebuffer of the window's own (") + SDL_GetError() +
                        "); letting SDL choose the renderer");
      SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
      return r;
    }
    logLine(kTag, std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    return SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }

  int run() {
    const Size frame = outputSize();
    aspect_ = frame.height / frame.width;
    area_ = SDL_Rect{0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height)};
    d_.setView(View::create(options_.title, frame));
    installSdlBackends();
    std::string why;
    if (!prepareServices(options_.services, kTag, why)) {
      std::fprintf(stderr, "nekoyashiki: %s\n", why.c_str());
      return 2;
    }
    showSavingInTitle();
    d_.setAudio(makeSdlAudio());
    DesktopHostOptions host;
    host.host = options_.services.javaHost;
    host.writableDir = d_.files().getWritablePath();
    host.showInterstitial = [this] { flyerAsked_ = true; };
    d_.setJavaBridge(makeDesktopHost(std::move(host)));
    d_.setRenderer(renderer_.get());

    app_.applicationDidFinishLaunching();
    if (options_.afterLaunch) options_.afterLaunch();

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double maxDt = std::isfinite(options_.maxFrameSeconds) && options_.maxFrameSeconds > 0
                             ? options_.maxFrameSeconds
                             : 0.1;
    last_ = SDL_GetPerformanceCounter();
    while (!quit_) {
      pollEvents();
      if (options_.control && !std::cout) {
        logLine(kTag, "the control's answers have no reader any more; closing");
        quit_ = true;
      }
      if (quit_) break;
      if (flyerUp_) {
        // No frame of the game's while the flyer stands, whatever the game does in the
        // background.
        drawFlyer();
        SDL_WaitEventTimeout(nullptr, static_cast<int>(kFlyerWaitMs));
        last_ = SDL_GetPerformanceCounter();
        continue;
      }
      const Uint64 frameStart = SDL_GetPerformanceCounter();
      const double dt = std::clamp(static_cast<double>(frameStart - last_) / frequency, 0.0, maxDt);
      last_ = frameStart;
      if (!d_.mainLoop(dt)) {
        // Stopped: keep the last picture on show and wait for something to happen.
        if (!minimised() && d_.getRunningScene() != nullptr) {
          renderer_->draw(*d_.getRunningScene());
          renderer_->present();
        }
        SDL_WaitEventTimeout(nullptr, static_cast<int>(kStoppedWaitMs));
        last_ = SDL_GetPerformanceCounter();  // time in the background is no game time
        continue;
      }
      if (options_.afterFrame && !options_.afterFrame()) quit_ = true;
      showSavingInTitle();
      renderer_->present();
      pace(frameStart, frequency);
    }

    // Closing the game counts as leaving it, as on a phone: the time is kept for the next
    // start. Then everything saved so far is made durable before the window goes.
    if (!background_) {
      background_ = true;
      app_.applicationDidEnterBackground();
    }
    d_.store().flush();
    d_.audio().end();
    // The desktop host calls back into this session: it goes with it.
    d_.setJavaBridge(makeHeadlessJavaBridge(options_.services.javaHost));
    logLine(kTag, "closing with " + std::to_string(renderer_->cachedPictures()) + " pictures (" +
                      std::to_string(renderer_->cachedPictureBytes() >> 20) + " MiB) and " +
                      std::to_string(renderer_->cachedTexts()) + " texts drawn from");
    d_.setRenderer(nullptr);
    return 0;
  }

 private:
  // The drawable size in pixels (larger than the window's points on a high-density screen).
  Size outputSize() const {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
      SDL_GetWindowSize(window_, &w, &h);
    }
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
  }

  // The game keeps the shape it was laid out for at launch: after a resize it fills the
  // largest centred rectangle of that shape, and the view's frame is that rectangle.
  void fitGameArea() {
    const Size out = outputSize();
    float w = out.width;
    float h = out.width * aspect_;
    if (h > out.height) {
      h = out.height;
      w = out.height / aspect_;
    }
    area_.w = std::max(1, static_cast<int>(std::lround(w)));
    area_.h = std::max(1, static_cast<int>(std::lround(h)));
    area_.x = static_cast<int>(out.width - static_cast<float>(area_.w)) / 2;
    area_.y = static_cast<int>(out.height - static_cast<float>(area_.h)) / 2;
    renderer_->setDrawingArea(area_.x, area_.y, area_.w, area_.h);
    if (View* view = d_.getView()) {
      view->setFrameSize({static_cast<float>(area_.w), static_cast<float>(area_.h)});
    }
  }

  // The title says so while the save is not written (a flush may make it writable again).
  void showSavingInTitle() {
    const bool saving = d_.store().isSaving();
    if (saving == titleSaving_) return;
    titleSaving_ = saving;
    SDL_SetWindowTitle(window_, windowTitle(options_.title, saving).c_str());
  }

  bool minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

  // Sleeps out the rest of the director's frame interval (vsync usually has done it already).
  void pace(Uint64 frameStart, double frequency) const {
    const double interval = d_.getAnimationInterval();
    if (!std::isfinite(interval) || interval <= 0) return;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    const double rest = std::min(interval, 1.0) - spent;
    if (rest >= 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
  }

  void pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      switch (e.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_KEYDOWN:
          if (e.key.repeat != 0) break;
          if (flyerUp_ && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
            flyerClicked_ = true;  // the back key closes an advertisement too
            break;
          }
          // The back key while the game is away does nothing (as a phone's in the background).
          if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !background_) {
            d_.keyBack();
          }
          if (e.key.keysym.sym == SDLK_F12) screenshot();
          break;
        case SDL_WINDOWEVENT:
          windowEvent(e.window);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          if (flyerUp_) {
            flyerClicked_ = true;
            break;
          }
          if (mouseDown_ || background_) break;
          mouseDown_ = true;
          touch(TouchPhase::Began, kMouseTouch, mousePixels(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
          touch(TouchPhase::Moved, kMouseTouch, mousePixels(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          if (!mouseDown_) break;
          mouseDown_ = false;
          touch(TouchPhase::Ended, kMouseTouch, mousePixels(e.button.x, e.button.y));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
          if (flyerUp_ && e.type == SDL_FINGERDOWN && e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
            flyerClicked_ = true;
            break;
          }
          finger(e.tfinger);
          break;
        default:
          if (e.type == control_.eventType() && control_.eventType() != 0) {
            std::unique_ptr<std::string> line(static_cast<std::string*>(e.user.data1));
            controlLine(line.get());
          }
          break;
      }
    }
    // An interstitial asked for during the last frame stands now; it goes after its time or
    // a click.
    if (flyerAsked_) {
      flyerAsked_ = false;
      if (!flyerUp_) standFlyer();
    }
    if (flyerUp_ && (flyerClicked_ || secondsSince(flyerStart_) >= flyerSeconds())) takeFlyerDown();
    // The window's state after all that happened: making the window hides and shows it
    // a few times, which is no trip to the background.
    if (away_ && !background_) toBackground();
    if (!away_ && !flyerUp_ && background_) toForeground();
  }

  static double secondsSince(Uint64 counter) {
    return static_cast<double>(SDL_GetPerformanceCounter() - counter) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }

  // How long the flyer stands at most (a time that is no number of seconds: the default).
  double flyerSeconds() const {
    const double s = options_.flyerSeconds;
    return std::isfinite(s) && s >= 0 ? s : 5.0;
  }

  // The flyer stands over the game, which goes to the background meanwhile.
  void standFlyer() {
    flyerUp_ = true;
    flyerClicked_ = false;
    flyerStart_ = SDL_GetPerformanceCounter();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", flyerSeconds());
    logLine(kTag, std::string("the flyer stands (until clicked, at most ") + seconds + " s)");
    toBackground();
  }

  void takeFlyerDown() {
    flyerUp_ = false;
    flyerClicked_ = false;
    logLine(kTag, "the flyer is down");
  }

  // The flyer across the window's width, centred (the renderer clears the rest to black).
  void drawFlyer() {
    if (!flyerScene_) {
      flyerScene_ = Scene::create();
      if (!options_.flyerImage.empty()) {
        auto picture = Sprite::create(options_.flyerImage);
        const Size visible = d_.getVisibleSize();
        const Size size = picture->getContentSize();
        if (size.width > 0 && size.height > 0) {
          picture->setPosition(visible.width / 2, visible.height / 2);
          picture->setScale(visible.width / size.width);
        }
        flyerScene_->addChild(std::move(picture));
      }
    }
    renderer_->draw(*flyerScene_);
    renderer_->present();
  }

  void windowEvent(const SDL_WindowEvent& w) {
    // Whatever the window went through, the next frame is drawn and shown whole.
    if (w.event == SDL_WINDOWEVENT_EXPOSED || w.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN) {
      renderer_->redrawWhole();
    }
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (hadFocus_) away_ = true;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        away_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        hadFocus_ = true;
        if (!minimised()) away_ = false;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        // Without a window manager focus may never come; then showing the window is enough.
        if (!hadFocus_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0) away_ = false;
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        fitGameArea();
        break;
      default:
        break;
    }
  }

  void toBackground() {
    if (background_) return;
    background_ = true;
    cancelTouches();
    app_.applicationDidEnterBackground();
  }

  void toForeground() {
    if (!background_) return;
    background_ = false;
    app_.applicationWillEnterForeground();
    last_ = SDL_GetPerformanceCounter();
  }

  // A press that was going on when the game left the screen never ends on anything.
  void cancelTouches() {
    std::vector<Touch> gone;
    if (mouseDown_) gone.push_back(Touch{kMouseTouch, lastPoint_});
    for (const auto& [finger, id] : fingers_) gone.push_back(Touch{id, lastPoint_});
    mouseDown_ = false;
    fingers_.clear();
    if (!gone.empty()) d_.touches().queue(TouchPhase::Cancelled, std::move(gone));
  }

  // Window coordinates (points) to pixels of the game's area.
  Vec2 mousePixels(int x, int y) const {
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size out = outputSize();
    const float sx = ww > 0 ? out.width / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? out.height / static_cast<float>(wh) : 1.0f;
    return inArea({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
  }

  Vec2 inArea(Vec2 drawable) const {
    return {drawable.x - static_cast<float>(area_.x), drawable.y - static_cast<float>(area_.y)};
  }

  void finger(const SDL_TouchFingerEvent& f) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, told again as a finger
    const Size out = outputSize();
    const Vec2 pixels = inArea({std::clamp(f.x, 0.0f, 1.0f) * out.width,
                                std::clamp(f.y, 0.0f, 1.0f) * out.height});
    auto it = fingers_.find(f.fingerId);
    if (f.type == SDL_FINGERDOWN) {
      if (it != fingers_.end() || background_) return;
      const int id = freeTouchId();
      fingers_.emplace(f.fingerId, id);
      touch(TouchPhase::Began, id, pixels);
      return;
    }
    if (it == fingers_.end()) return;  // a finger that went down before the game could see it
    const int id = it->second;
    if (f.type == SDL_FINGERUP) {
      fingers_.erase(it);
      touch(TouchPhase::Ended, id, pixels);
    } else {
      touch(TouchPhase::Moved, id, pixels);
    }
  }

  // The lowest touch id that neither the mouse nor another finger holds.
  int freeTouchId() const {
    for (int id = kMouseTouch + 1;; ++id) {
      bool used = false;
      for (const auto& [finger, held] : fingers_) used = used || held == id;
      if (!used) return id;
    }
  }

  void touch(TouchPhase phase, int id, Vec2 pixels) {
    const View* view = d_.getView();
    if (view == nullptr) return;
    lastPoint_ = view->convertToScene(pixels);
    d_.touches().queue(phase, {Touch{id, lastPoint_}});
  }

  // F12: the next frame as screenshots/screenshot-NNNN.png in the writable directory.
  void screenshot() {
    const std::filesystem::path folder =
        std::filesystem::path(d_.files().getWritablePath()) / kShotFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      logLine(kTag, "cannot make the screenshot folder " + folder.string() + ": " + ec.message());
      return;
    }
    if (nextShot_ == 0) nextShot_ = nextShotNumber(folder);
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d.png", kShotPrefix, nextShot_++);
    captureScreen(
        [](bool ok, const std::string& path) {
          logLine(kTag, ok ? "screenshot saved: " + path : "the screenshot could not be saved");
        },
        (folder / name).string());
  }

  // --- remote control ------------------------------------------------------------------

  static void answer(const ojson& a) {
    std::cout << a.dump(-1, ' ', false, ojson::error_handler_t::replace) << '\n' << std::flush;
  }
  static void fail(const std::string& why) { answer(ojson{{"ok", false}, {"error", why}}); }

  // A scene point to window coordinates (the inverse of mousePixels).
  SDL_Point windowPoint(Vec2 scene) const {
    const Size visible = d_.getVisibleSize();
    const float s = visible.width > 0 ? static_cast<float>(area_.w) / visible.width : 1.0f;
    const float px = static_cast<float>(area_.x) + scene.x * s;
    const float py = static_cast<float>(area_.y) + (visible.height - scene.y) * s;
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size out = outputSize();
    const float sx = ww > 0 ? out.width / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? out.height / static_cast<float>(wh) : 1.0f;
    return {static_cast<int>(std::lround(px / sx)), static_cast<int>(std::lround(py / sy))};
  }

  void pushMouse(Uint32 type, SDL_Point at) const {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = at.x;
    e.button.y = at.y;
    SDL_PushEvent(&e);
  }

  void pushKey(SDL_Keycode key) const {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.windowID = SDL_GetWindowID(window_);
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = key;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
      SDL_PushEvent(&e);
    }
  }

  static bool finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

  // One line of remote control (null: the input ended, which closes the window).
  void controlLine(const std::string* line) {
    if (line == nullptr) {
      quit_ = true;
      return;
    }
    if (line->find_first_not_of(" \t\r") == std::string::npos) return;
    const json c = json::parse(*line, nullptr, false);
    if (!c.is_object() || !c.contains("cmd") || !c["cmd"].is_string()) {
      return fail("one JSON object with a \"cmd\" text per line is expected");
    }
    const std::string cmd = c["cmd"].get<std::string>();
    if (cmd == "state") {
      const DriverHost* host = options_.host;
      answer(ojson{{"ok", true},
                   {"scene", host != nullptr ? host->sceneName() : ""},
                   {"state", host != nullptr ? ojson(host->sceneState()) : ojson::object()},
                   {"flyer", flyerUp_}});
    } else if (cmd == "nodes") {
      const Scene* scene = d_.getRunningScene();
      answer(ojson{{"ok", true},
                   {"nodes", scene != nullptr ? headless::describeNodes(*scene) : ojson::array()}});
    } else if (cmd == "click") {
      if (!finite(c.value("x", json())) || !finite(c.value("y", json()))) {
        return fail("click needs numbers \"x\" and \"y\" (scene points)");
      }
      const SDL_Point at = windowPoint({c["x"].get<float>(), c["y"].get<float>()});
      pushMouse(SDL_MOUSEBUTTONDOWN, at);
      pushMouse(SDL_MOUSEBUTTONUP, at);
      answer(ojson{{"ok", true}, {"window", {at.x, at.y}}});
    } else if (cmd == "key") {
      const std::string key = c.value("key", json()).is_string() ? c["key"].get<std::string>() : "";
      if (key == "escape") {
        pushKey(SDLK_ESCAPE);
      } else if (key == "f12") {
        pushKey(SDLK_F12);
      } else {
        return fail("\"key\" must be \"escape\" or \"f12\"");
      }
      answer(ojson{{"ok", true}});
    } else if (cmd == "screenshot") {
      const json path = c.value("path", json());
      if (!path.is_string() || path.get<std::string>().empty()) {
        return fail("\"path\" must be a non-empty text (the PNG file to write)");
      }
      std::error_code ec;
      const std::string full = std::filesystem::absolute(path.get<std::string>(), ec).string();
      if (ec) return fail("bad path: " + ec.message());
      const std::string asked = path.get<std::string>();
      captureScreen(
          [asked](bool ok, const std::string& written) {
            if (!ok) return fail("cannot write " + asked + " (see the log)");
            const ImageSize size = imageFileSize(written);
            answer(ojson{{"ok", true}, {"path", asked}, {"size", {size.width, size.height}}});
          },
          full);
    } else if (cmd == "quit") {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      answer(ojson{{"ok", true}});
    } else {
      fail("unknown command \"" + cmd + "\"");
    }
  }

  static constexpr int kMouseTouch = 0;

  Application& app_;
  const WindowOptions& options_;
  Director& d_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  Uint64 last_ = 0;
  float aspect_ = 1;   // the game area's height over its width, from launch
  SDL_Rect area_{0, 0, 0, 0};
  bool quit_ = false;
  bool background_ = false;  // the application was told it is in the background
  bool away_ = false;        // the window is minimised, hidden or has lost the focus
  bool hadFocus_ = false;
  bool titleSaving_ = true;  // the title as the window was made: no warning
  bool mouseDown_ = false;
  Vec2 lastPoint_;
  std::map<SDL_FingerID, int> fingers_;
  int nextShot_ = 0;  // F12's next screenshot number (0: not looked up yet)
  bool flyerAsked_ = false;    // the game asked for an interstitial during a frame
  bool flyerUp_ = false;       // the flyer stands (the game is in the background)
  bool flyerClicked_ = false;  // a click or the back key, to take it down
  Uint64 flyerStart_ = 0;
  std::unique_ptr<Scene> flyerScene_;
  ControlReader control_;
};

}  // namespace

void fitWindowSize(int& width, int& height, int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0 || width <= 0 || height <= 0) return;
  if (width <= maxWidth && height <= maxHeight) return;
  const double f = std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  width = std::max(1, static_cast<int>(std::floor(width * f)));
  height = std::max(1, static_cast<int>(std::floor(height * f)));
}

bool windowAvailable(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why != nullptr) *why = std::string("no display (") + SDL_GetError() + ")";
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool ok = showsSomething(driver);
  if (!ok && why != nullptr) {
    *why = std::string("the video driver \"") + (driver ? driver : "") + "\" shows no window";
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  quitSdlIfUnused();
  return ok;
}

std::string windowTitle(const std::string& title, bool saving) {
  return saving ? title : title + " (progress is not being saved)";
}

int runWindow(Application& app, const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logLine(kTag, std::string("cannot start SDL's video: ") + SDL_GetError());
    return 1;
  }
  // Without a sound device the game still runs; the audio engine then records instead.
  const bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!audio) logLine(kTag, std::string("no sound device: ") + SDL_GetError());
  int code = 1;
  std::string why;
  if (!claimDataFolder(options.services, kTag, why)) {
    // Before any window shows: the other game keeps the folder.
    std::fprintf(stderr, "nekoyashiki: %s\n", why.c_str());
    code = 2;
  } else {
    WindowSession session(app, options);
    if (session.open()) code = session.run();
  }
  if (audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  quitSdlIfUnused();
  return code;
}

}  // namespace engine
