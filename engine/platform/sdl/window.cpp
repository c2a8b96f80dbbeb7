// The desktop window platform: SDL window and renderer, input as touches, lifecycle from the
// window's focus, measured and clamped frame times, SDL_mixer audio. Opening, the loop, the
// game area and the title here; events in window_events.cpp, remote control in
// window_control.cpp.
#include "engine/platform/sdl/window.h"
#include "engine/platform/sdl/window_session.h"

#include <errno.h>  // program_invocation_short_name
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
#include "engine/driver/setup.h"
#include "engine/platform/sdl/backends.h"
#include "engine/services/audio.h"
#include "engine/services/files.h"
#include "engine/services/log.h"
#include "engine/services/store.h"

namespace engine::window_impl {

WindowSession::~WindowSession() {
  renderer_.reset();
  if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool WindowSession::open() {
  int w = options_.width;
  int h = options_.height;
  if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) {
    logLine(kTag, "a window of " + std::to_string(w) + " x " + std::to_string(h) +
                      " points cannot be made; using 480 x 853");
    w = 480;
    h = 960;
  }
  SDL_Rect usable{0, 0, 0, 0};
  if (!options_.canvasPixels && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    const int wantW = w;
    const int wantH = h;
    fitWindowSize(w, h, usable.w, usable.h);
    if (w != wantW) {
      logLine(kTag, "the screen is too small for " + std::to_string(wantW) + " x " +
                        std::to_string(wantH) + "; opening at " + std::to_string(w) + " x " +
                        std::to_string(h));
    }
  }
  const Uint32 flags =
      options_.canvasPixels ? 0u : Uint32{SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI};
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, flags);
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
    logLine(kTag, std::string("drawing with ") + info.name +
                      ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? " (vsync)" : "") + ", " +
                      std::to_string(static_cast<int>(frame.width)) + " x " +
                      std::to_string(static_cast<int>(frame.height)) + " pixels");
  }
  renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
  renderer_->setWindow(window_);
  // The board and one window at a time fit well within this; screens shown earlier lose
  // their pictures first (decoded again when shown again), so the window stays small.
  renderer_->setTextureBudget(options_.canvasPixels ? kCanvasTextureBudget : kWindowTextureBudget);
  // Frames redraw and show only what changed (where our loops can draw the window's pixels).
  renderer_->setDamageTracking(true);
  // A window smaller than the design keeps its pictures scaled down to its own pixels once,
  // instead of scaling every picture as it is drawn: copied 1:1, they are drawn only where
  // something changed (and take a fraction of the memory).
  // A browser's canvas at a phone's pixel ratio has more pixels than the design: there they
  // are kept scaled up once instead, for the same reason.
  renderer_->setPrescaledPictures(true, options_.canvasPixels);
  hadFocus_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  if (options_.control) {
    // A reader of the answers that goes away closes the window as "quit" does (below),
    // instead of killing the game at its next answer.
    std::signal(SIGPIPE, SIG_IGN);
    if (!control_.start(STDIN_FILENO)) return false;
  }
  return true;
}

SDL_Renderer* WindowSession::createRenderer() {
  const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (wanted == nullptr || *wanted == '\0') {
    // A default only: SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE)) return r;
    logLine(kTag, std::string("no framebuffer of the window's own (") + SDL_GetError() +
                      "); letting SDL choose the renderer");
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  }
  if (SDL_Renderer* r =
          SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
    return r;
  }
  logLine(kTag,
          std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
  return SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
}

int WindowSession::run() {
  if (const int code = start(); code != 0) return code;
  while (!quit_) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    switch (frame()) {
      case FrameEnd::shown: pace(frameStart, frequency_); break;
      case FrameEnd::flyer:
        SDL_WaitEventTimeout(nullptr, static_cast<int>(kFlyerWaitMs));
        resumeClock();
        break;
      case FrameEnd::stopped:
        SDL_WaitEventTimeout(nullptr, static_cast<int>(kStoppedWaitMs));
        resumeClock();  // time in the background is no game time
        break;
      case FrameEnd::quit: break;
    }
  }
  finish();
  return 0;
}

int WindowSession::start() {
  const Size frame = outputSize();
  aspect_ = frame.height / frame.width;
  area_ = SDL_Rect{0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height)};
  d_.setView(View::create(options_.title, frame));
  installSdlBackends();
  if (const Status prepared = prepareServices(options_.services, kTag); !prepared) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, prepared.why().c_str());
    return 2;
  }
  showSavingInTitle();
  d_.setAudio(makeSdlAudio());
  d_.setJavaBridge(makeHost());
  d_.setRenderer(renderer_.get());

  app_.applicationDidFinishLaunching();
  if (options_.afterLaunch) options_.afterLaunch();

  frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  maxDt_ = std::isfinite(options_.maxFrameSeconds) && options_.maxFrameSeconds > 0
               ? options_.maxFrameSeconds
               : 0.1;
  last_ = SDL_GetPerformanceCounter();
  return 0;
}

WindowSession::FrameEnd WindowSession::frame() {
  pollEvents();
  if (options_.control && !std::cout) {
    logLine(kTag, "the control's answers have no reader any more; closing");
    quit_ = true;
  }
  if (quit_) return FrameEnd::quit;
  if (flyerUp_) {
    // No frame of the game's while the flyer stands, whatever the game does in the
    // background.
    drawFlyer();
    return FrameEnd::flyer;
  }
  const Uint64 frameStart = SDL_GetPerformanceCounter();
  const double dt = std::clamp(static_cast<double>(frameStart - last_) / frequency_, 0.0, maxDt_);
  last_ = frameStart;
  if (!advance(dt)) {
    // Stopped: keep the last picture on show and wait for something to happen.
    if (!minimised() && d_.getRunningScene() != nullptr) {
      renderer_->draw(*d_.getRunningScene());
      renderer_->present();
    }
    return FrameEnd::stopped;
  }
  if (options_.afterFrame && !options_.afterFrame()) quit_ = true;
  showSavingInTitle();
  renderer_->present();
  return FrameEnd::shown;
}

bool WindowSession::advance(double dt) {
  if (options_.fixedStep <= 0) return d_.mainLoop(dt);
  // Whole steps of the fixed length, the rest carried to the next frame; a long stall gives
  // at most maxFrameSeconds of game time, as with measured frames.
  stepDebt_ = std::min(stepDebt_ + dt, maxDt_ + options_.fixedStep);
  bool running = true;
  while (running && stepDebt_ >= options_.fixedStep) {
    stepDebt_ -= options_.fixedStep;
    running = d_.mainLoop(options_.fixedStep);
  }
  if (!running) stepDebt_ = 0;
  return running;
}

void WindowSession::finish() {
  // Closing the game counts as leaving it, as on a phone: the time is kept for the next
  // start. Then everything saved so far is made durable before the window goes.
  if (!background_) {
    background_ = true;
    app_.applicationDidEnterBackground();
  }
  (void)d_.store().flush();  // a failure is logged, and closing the store tries once more
  d_.audio().end();
  // The desktop host calls back into this session: it goes with it.
  d_.setJavaBridge(makeHeadlessJavaBridge(options_.services.javaHost));
  logLine(kTag, "closing with " + std::to_string(renderer_->cachedPictures()) + " pictures (" +
                    std::to_string(renderer_->cachedPictureBytes() >> 20) + " MiB) and " +
                    std::to_string(renderer_->cachedTexts()) + " texts drawn from");
  d_.setRenderer(nullptr);
}

Size WindowSession::outputSize() const {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    SDL_GetWindowSize(window_, &w, &h);
  }
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

void WindowSession::fitGameArea() {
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

void WindowSession::showSavingInTitle() {
  const bool saving = d_.store().isSaving();
  if (saving == titleSaving_) return;
  titleSaving_ = saving;
  SDL_SetWindowTitle(window_, windowTitle(options_.title, saving).c_str());
}

void WindowSession::pace(Uint64 frameStart, double frequency) const {
  const double interval = d_.getAnimationInterval();
  if (!std::isfinite(interval) || interval <= 0) return;
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
  const double rest = std::min(interval, 1.0) - spent;
  if (rest >= 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
}

}  // namespace engine::window_impl

namespace engine {

namespace {

bool showsSomething(const char* driver) {
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "evdev") != 0;
}

// With no part of SDL in use any more, SDL itself closes too (it lets go of its desktop bus
// connection only then).
void quitSdlIfUnused() {
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

using window_impl::kTag;
using window_impl::WindowSession;

void fitWindowSize(int& width, int& height, int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0 || width <= 0 || height <= 0) return;
  if (width <= maxWidth && height <= maxHeight) return;
  const double f =
      std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  width = std::max(1, static_cast<int>(std::floor(width * f)));
  height = std::max(1, static_cast<int>(std::floor(height * f)));
}

Status windowAvailable() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Failure{std::string("no display (") + SDL_GetError() + ")"};
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  Status shows;
  if (!showsSomething(driver)) {
    shows =
        Failure{std::string("the video driver \"") + (driver ? driver : "") + "\" shows no window"};
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  quitSdlIfUnused();
  return shows;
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
  if (const Status claimed = claimDataFolder(options.services, kTag); !claimed) {
    // Before any window shows: the other game keeps the folder.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, claimed.why().c_str());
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
