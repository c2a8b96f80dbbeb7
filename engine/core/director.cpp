#include "engine/core/director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/action.h"
#include "engine/core/action_manager.h"
#include "engine/core/armature.h"
#include "engine/core/assert.h"
#include "engine/core/capture.h"
#include "engine/core/font_cache.h"
#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/services/audio.h"
#include "engine/services/clock.h"
#include "engine/services/events.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/java_bridge.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/store.h"

namespace engine {

namespace {
// A scene whose entry asks for yet another scene, and so on: this many replacements are
// taken at one time at most, the rest at the end of the next frame.
constexpr int kMaxReplacementsPerFrame = 16;
}  // namespace

// The services and the per-frame lists. Declared in the order they may need each other:
// later members use earlier ones while they are torn down.
struct Director::Impl {
  FileUtils files;
  Clock clock;
  Random random;
  KeyValueStore store;
  HttpClient http;
  std::unique_ptr<AudioEngine> audio = makeRecordingAudio();
  // Knows no host class until the platform gives the bridge that has one.
  std::unique_ptr<JavaBridge> java = makeHeadlessJavaBridge({});
  ArmatureLibrary armatures;
  std::unique_ptr<FontCache> fonts;
  TouchDispatcher touches;
  ActionManager actions;
  ScreenCapture captures;
  std::vector<Node*> scheduled;    // running nodes with per-frame calls (null: left)
  std::vector<Armature*> playing;  // running armatures that play (null: stopped)
  // No armature of `playing` has a movement event anyone hears before this moment: frames
  // that end earlier skip them (a lower value only costs a pass that finds nothing).
  double armaturesDue = -std::numeric_limits<double>::infinity();
  bool advancingArmatures = false;  // the pass over `playing` runs
  std::vector<std::unique_ptr<Node>> released;
  std::vector<std::unique_ptr<Node>> freeing;  // the batch being freed (keeps its room)
  bool inFree = false;
  Impl() {
    // Room for a busy frame's removals (a level-up's confetti landing).
    released.reserve(256);
    freeing.reserve(256);
  }
};

Director& Director::getInstance() {
  // Never destroyed: nodes and services may still reach it while the process ends. The
  // platform calls reset() before leaving main.
  static Director* instance = new Director();
  return *instance;
}

namespace {
// The services reach the director as their context (they sit below it and never name it).
ServiceContext& directorAsContext() { return Director::getInstance(); }
const bool kContextSet = (setServiceContextSource(&directorAsContext), true);
}  // namespace

Director::Director() : recorder_(std::make_unique<EventRecorder>()) {
  static_cast<void>(kContextSet);
}

Director::~Director() = default;

Director::Impl& Director::im() {
  if (!impl_) {
    if (makingImpl_) {
      std::fputs("Director: an engine service asked for another while being made\n", stderr);
      std::abort();
    }
    makingImpl_ = true;
    impl_ = std::make_unique<Impl>();
    impl_->fonts = makeFonts_ != nullptr ? makeFonts_() : makeFontCacheWithoutFonts();
    makingImpl_ = false;
  }
  return *impl_;
}

// --- view -------------------------------------------------------------------------

void Director::setView(std::unique_ptr<View> view) {
  if (!view) {
    logLine("Director", "setView: no view given");
    return;
  }
  view_ = std::move(view);
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(); }

// --- services ---------------------------------------------------------------------

ActionManager& Director::actions() { return im().actions; }
ArmatureLibrary& Director::armatures() { return im().armatures; }
TouchDispatcher& Director::touches() { return im().touches; }
KeyValueStore& Director::store() { return im().store; }
HttpClient& Director::http() { return im().http; }
AudioEngine& Director::audio() { return *im().audio; }
FileUtils& Director::files() { return im().files; }
Random& Director::random() { return im().random; }
Clock& Director::clock() { return im().clock; }
JavaBridge& Director::java() { return *im().java; }
EventRecorder& Director::recorder() { return *recorder_; }
ScreenCapture& Director::captures() { return im().captures; }
FontCache& Director::fonts() { return *im().fonts; }

void Director::setFontBackend(std::unique_ptr<FontCache> (*make)()) {
  makeFonts_ = make;
  // Services made before: their fonts are the new back end's from now on.
  if (impl_ && make != nullptr) impl_->fonts = make();
}

void Director::setPictureDecoder(std::unique_ptr<PictureDecoder> decoder) {
  pictures_ = std::move(decoder);
}

void Director::setAudio(std::unique_ptr<AudioEngine> audio) {
  if (!audio) {
    logLine("Director", "setAudio: no audio engine given; the current one stays");
    return;
  }
  im().audio = std::move(audio);
}

void Director::setJavaBridge(std::unique_ptr<JavaBridge> java) {
  if (!java) {
    logLine("Director", "setJavaBridge: no bridge given; the current one stays");
    return;
  }
  im().java = std::move(java);
}

// --- per-frame registrations ----------------------------------------------------------

void Director::scheduleNode(Node* node) {
  NEKO_ASSERT(node != nullptr, "scheduleNode: the engine scheduled no node");
  if (node == nullptr || node->inScheduler_) return;
  node->inScheduler_ = true;
  im().scheduled.push_back(node);
}

void Director::unscheduleNode(Node* node) {
  if (node == nullptr || !node->inScheduler_) return;
  node->inScheduler_ = false;
  if (!impl_) return;
  for (Node*& n : impl_->scheduled) {
    if (n == node) n = nullptr;
  }
}

void Director::registerPlayingArmature(Armature* a) {
  NEKO_ASSERT(a != nullptr, "registerPlayingArmature: no armature");
  if (a == nullptr) return;
  Impl& s = im();
  auto& list = s.playing;
  // Between passes the stopped ones leave holes; they go before the list grows long.
  if (!s.advancingArmatures && list.size() >= 32) std::erase(list, nullptr);
  if (std::find(list.begin(), list.end(), a) == list.end()) list.push_back(a);
  s.armaturesDue = std::min(s.armaturesDue, a->nextDueTime());
}

void Director::armatureTimingChanged(Armature* a) {
  NEKO_ASSERT(a != nullptr, "armatureTimingChanged: no armature");
  if (a == nullptr || !impl_) return;
  impl_->armaturesDue = std::min(impl_->armaturesDue, a->nextDueTime());
}

void Director::unregisterArmature(Armature* a) {
  if (!impl_) return;
  for (Armature*& p : impl_->playing) {
    if (p == a) p = nullptr;
  }
}

void Director::releaseLater(std::unique_ptr<Node> node) {
  NEKO_ASSERT(node != nullptr, "releaseLater: the engine released no node");
  if (!node) return;
  if (node->isRunning()) node->onExit();
  im().released.push_back(std::move(node));
}

// --- scenes -------------------------------------------------------------------------

void Director::runWithScene(std::unique_ptr<Scene> scene) {
  if (!scene) {
    logLine("Director", "runWithScene: no scene given");
    return;
  }
  if (running_ || next_) {
    logLine("Director", "runWithScene: a scene already runs; replacing it");
    replaceScene(std::move(scene));
    return;
  }
  running_ = std::move(scene);
  running_->onEnter();
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
  if (!scene) {
    logLine("Director", "replaceScene: no scene given");
    return;
  }
  // A replacement asked earlier in the same frame never ran; it goes like any removed node.
  if (next_) im().released.push_back(std::move(next_));
  next_ = std::move(scene);
  if (busy_ == 0) settle();
}

void Director::applyPendingScene() {
  for (int i = 0; next_ && i < kMaxReplacementsPerFrame; ++i) {
    std::unique_ptr<Scene> old = std::move(running_);
    running_ = std::move(next_);
    if (old && old->isRunning()) old->onExit();
    running_->onEnter();
    // Released after the replacement, with the nodes removed in this frame.
    if (old) im().released.push_back(std::move(old));
  }
}

void Director::freeReleased() {
  if (!impl_) return;
  Impl& s = *impl_;
  if (s.inFree) return;  // a destructor's release joins the loop below
  s.inFree = true;
  // Freeing a node may release others (a destructor removing a node): loop until empty. The
  // two lists trade places, so neither gives up its room.
  while (!s.released.empty()) {
    s.freeing.swap(s.released);
    s.freeing.clear();
  }
  s.inFree = false;
}

void Director::settle() {
  ++busy_;  // hooks of the scenes may ask for more; it waits for the loop below
  applyPendingScene();
  --busy_;
  freeReleased();
}

void Director::beginCallbacks() {
  ++busy_;
  if (impl_) impl_->store.beginBatch();
}

void Director::endCallbacks() {
  if (busy_ > 0 && --busy_ == 0) settle();
  if (impl_) impl_->store.endBatch();
}

// --- loop -----------------------------------------------------------------------------

bool Director::mainLoop(double dt) {
  if (!animating_) return false;
  if (busy_ > 0) {
    logLine("Director", "mainLoop asked from inside a frame or a callback; ignored");
    return false;
  }
  if (!std::isfinite(dt) || dt < 0) {
    logLine("Director", "a frame of " + std::to_string(dt) + " s counts as 0 s");
    dt = 0;
  }
  Impl& s = im();
  // Every flush the frame asks for (a visitor's fee, a purchase, an answer's rewards) is one
  // commit at its end: no kill leaves an action half saved.
  s.store.beginBatch();
  ++busy_;
  ++frames_;
  const double frameStart = time_;
  if (dt != segmentDt_) {
    segmentStart_ = frameStart;
    segmentDt_ = dt;
    segmentFrames_ = 0;
  }
  ++segmentFrames_;
  const double frameEnd = segmentStart_ + static_cast<double>(segmentFrames_) * segmentDt_;

  // 1. HTTP answers; 2. touches. Both see the end of the last frame as now().
  now_ = frameStart;
  s.http.deliverFinished();
  now_ = frameStart;
  s.touches.deliverQueued();

  // 3. Actions, then playing armatures (each at their exact moments), then the actions their
  //    callbacks started, then the per-frame callbacks at the end of the frame.
  now_ = frameStart;
  s.actions.update(frameEnd);
  if (s.armaturesDue <= frameEnd + kTimeEpsilon) {
    s.advancingArmatures = true;
    for (size_t i = 0; i < s.playing.size(); ++i) {
      if (Armature* a = s.playing[i]) a->advanceTo(frameEnd);
    }
    s.advancingArmatures = false;
    std::erase(s.playing, nullptr);
    double due = std::numeric_limits<double>::infinity();
    for (const Armature* a : s.playing) due = std::min(due, a->nextDueTime());
    s.armaturesDue = due;
  }
  s.actions.updateNew(frameEnd);
  time_ = frameEnd;
  now_ = frameEnd;
  advanceClock(frameStart, frameEnd);
  const float fdt = static_cast<float>(dt);
  const size_t count = s.scheduled.size();  // nodes scheduled meanwhile start next frame
  for (size_t i = 0; i < count; ++i) {
    if (Node* n = s.scheduled[i]) n->runScheduled(fdt);
    now_ = frameEnd;
  }
  std::erase(s.scheduled, nullptr);

  // 4. A replacement asked during the frame; nodes removed during it are freed.
  now_ = frameEnd;
  --busy_;
  settle();
  s.store.endBatch();

  // 5. Drawing.
  if (renderer_ != nullptr && running_ && (!drawOnDemand_ || s.captures.pending() > 0)) {
    renderer_->draw(*running_);
  }
  s.captures.afterFrame(renderer_);
  now_ = frameEnd;
  return true;
}

uint64_t Director::firstFrameReaching(double t) const {
  constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
  // Not a number: at once, as anything not known to wait.
  if (!(t > frameEndAfter(1) + kTimeEpsilon)) return 1;
  if (t == std::numeric_limits<double>::infinity()) return kNever;
  const double estimate = (t - segmentStart_) / segmentDt_ - static_cast<double>(segmentFrames_);
  if (!(estimate < 1e15)) return kNever;
  uint64_t k = estimate < 1 ? 1 : static_cast<uint64_t>(std::ceil(estimate));
  // The estimate is a frame off at most; the frames' own ends decide, as in mainLoop.
  while (k > 1 && t <= frameEndAfter(k - 1) + kTimeEpsilon) --k;
  while (t > frameEndAfter(k) + kTimeEpsilon) ++k;
  return k;
}

uint64_t Director::dueFrame(double dt, bool* code) {
  *code = true;
  Impl& s = im();
  // A new frame length starts a new segment of game time, which mainLoop sets up.
  if (dt != segmentDt_ || !(dt > 0)) return 1;
  if (s.touches.queuedCount() > 0 || s.captures.pending() > 0 || s.http.awaitsDelivery()) {
    return 1;
  }
  // A device clock set since the last frame counts from the start of the next one.
  if (s.clock.isSet() && (!clockAnchored_ || s.clock.now() != clockLast_)) return 1;
  const double codeDue = std::min(s.actions.nextDue(), s.armaturesDue);
  double updateDue = std::numeric_limits<double>::infinity();
  for (const Node* n : s.scheduled) {
    if (n == nullptr) continue;
    const double due = n->scheduledDue();
    // Not a number (std::min would drop it): at once.
    updateDue =
        std::isnan(due) ? -std::numeric_limits<double>::infinity() : std::min(updateDue, due);
  }
  const uint64_t codeFrame = firstFrameReaching(codeDue);
  const uint64_t updateFrame = firstFrameReaching(updateDue);
  *code = codeFrame <= updateFrame;
  return std::min(codeFrame, updateFrame);
}

void Director::skipFrames(uint64_t n) {
  const double start = time_;
  frames_ += n;
  segmentFrames_ += n;
  jumped_ += n;
  time_ = frameEndAfter(0);
  now_ = time_;
  advanceClock(start, time_);
}

uint64_t Director::advance(uint64_t frames, double dt, const std::function<void()>& beforeFrame,
                           const std::function<void()>& afterFrame) {
  if (busy_ > 0) {
    logLine("Director", "advance asked from inside a frame or a callback; ignored");
    return 0;
  }
  im().actions.setKeepingDue(jumping_);
  uint64_t ran = 0;
  bool dueNext = false;  // the frame just run was the one before a due frame
  while (ran < frames && animating_) {
    const uint64_t left = frames - ran;
    if (jumping_ && left > 1 && !dueNext) {
      bool code = false;
      const uint64_t due = dueFrame(dt, &code);
      // The last frame runs whatever is due, so that what is read after it is that frame's.
      // Before a frame where code runs, the frame before it runs too: the code then reads
      // the nodes' positions, the timers and the clock as frame stepping leaves them.
      uint64_t next = std::min(due, left);
      if (next == due && code && next >= 2) {
        --next;
        dueNext = true;
      }
      if (next > 1) {
        skipFrames(next - 1);
        ran += next - 1;
      }
    } else {
      dueNext = false;
    }
    if (beforeFrame) beforeFrame();
    if (!mainLoop(dt)) break;
    ++ran;
    if (afterFrame) afterFrame();
  }
  if (impl_) impl_->actions.setKeepingDue(false);
  return ran;
}

void Director::adoptRenderer(std::unique_ptr<Renderer> renderer) {
  ownedRenderer_ = std::move(renderer);
  renderer_ = ownedRenderer_.get();
}

bool Director::keyBack() {
  if (!running_) return false;
  if (busy_ > 0) {
    logLine("Director", "the back key asked from inside a frame or a callback; ignored");
    return false;
  }
  beginCallbacks();  // a replacement or removal asked by the handler waits until it returns
  bool handled = false;
  // Topmost first: the last child in drawing order is drawn over the others. A handler may
  // change the children, so the list is copied (the layers stay alive: removals wait).
  const std::vector<Node*> children = running_->getChildren();
  for (auto it = children.rbegin(); it != children.rend() && !handled; ++it) {
    if (auto* layer = dynamic_cast<Layer*>(*it); layer != nullptr && layer->isVisible()) {
      handled = layer->onKeyBack();
    }
  }
  endCallbacks();
  return handled;
}

void Director::advanceClock(double frameStart, double frameEnd) {
  Clock& c = im().clock;
  if (!c.isSet()) {
    clockAnchored_ = false;
    return;
  }
  const double value = c.now();
  if (!clockAnchored_ || value != clockLast_) {
    // Set (again) since the last frame: count from the start of this one.
    clockAnchored_ = true;
    clockAnchor_ = value;
    clockAnchorTime_ = frameStart;
  }
  // The clock lands on anchor + elapsed game time; steps of dt would add rounding each frame.
  const double target = clockAnchor_ + (frameEnd - clockAnchorTime_);
  if (target > value) c.advance(target - value);
  clockLast_ = c.now();
}

// --- teardown ---------------------------------------------------------------------------

void Director::reset() {
  ++busy_;
  if (next_) next_.reset();
  if (running_) {
    if (running_->isRunning()) running_->onExit();
    running_.reset();
  }
  --busy_;
  freeReleased();
  // Services go last; a service that logs while it closes still finds the recorder.
  std::unique_ptr<Impl> old = std::move(impl_);
  old.reset();
  recorder_ = std::make_unique<EventRecorder>();
  view_.reset();
  renderer_ = nullptr;
  ownedRenderer_.reset();
  drawOnDemand_ = false;
  contentScale_ = 1;
  interval_ = 1.0 / 60;
  animating_ = true;
  jumping_ = true;
  jumped_ = 0;
  frames_ = 0;
  now_ = 0;
  time_ = 0;
  segmentStart_ = 0;
  segmentDt_ = -1;
  segmentFrames_ = 0;
  clockAnchored_ = false;
  busy_ = 0;
}

}  // namespace engine
