#pragma once
// The director: runs the loop, holds the running scene, the view and the engine services.
// It is the one engine-wide object. Frame order:
//   1. finished HTTP answers, in the order their requests were sent;
//   2. queued touch events;
//   3. actions, then playing armatures, then per-frame callbacks, all with the frame's dt;
//   4. a pending scene replacement takes effect; nodes removed during the frame are freed;
//   5. drawing (with draw-on-demand, as headless, only when a capture waits for the frame).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/touch.h"
#include "engine/core/types.h"
#include "engine/core/view.h"
#include "engine/services/context.h"

namespace engine {

class Node;
class Scene;
class ArmatureLibrary;
class ActionManager;
class KeyValueStore;
class HttpClient;
class AudioEngine;
class FileUtils;
class Random;
class Clock;
class JavaBridge;
class EventRecorder;
class Renderer;
class ScreenCapture;
class FontCache;
struct DirectorInternal;
class CallbackScope;

// The director is also the services' context (services/context.h): their files, recorder,
// game moment and picture decoder.
class Director final : public ServiceContext {
 public:
  static Director& getInstance();

  // --- view -------------------------------------------------------------------
  View* getView() const { return view_.get(); }
  void setView(std::unique_ptr<View> view);
  Size getVisibleSize() const;
  void setContentScaleFactor(float s) { contentScale_ = s; }
  float getContentScaleFactor() const { return contentScale_; }
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }

  // --- loop -------------------------------------------------------------------
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Runs one frame of dt seconds (does nothing while the loop is stopped). Returns whether a
  // frame ran.
  bool mainLoop(double dt);
  // Runs `frames` frames of dt one after the other, as that many calls of mainLoop would
  // (stopping early when the loop is stopped), and returns how many went by. With jumps on,
  // the frames in which nothing is due (no action step ends, no callback, no event of an
  // armature anyone listens to, no touch, answer or capture waiting, no update with work) go
  // by without being run: the outcome is the same, state, saves and events, to the frame.
  // `beforeFrame` and `afterFrame` (either may be empty) run around every frame that runs.
  uint64_t advance(uint64_t frames, double dt, const std::function<void()>& beforeFrame = {},
                   const std::function<void()>& afterFrame = {});
  // Jumps are on by default; off, advance() runs every frame (to compare the two).
  void setJumping(bool on) { jumping_ = on; }
  bool isJumping() const { return jumping_; }
  // Frames that went by without being run, since the start (or the last reset()).
  uint64_t getJumpedFrames() const { return jumped_; }
  // Frames run so far and the game time they add up to.
  uint64_t getFrameCount() const { return frames_; }
  double getGameTime() const { return time_; }
  // The moment on the continuous game clock: inside an action callback, the callback's exact
  // moment; elsewhere the end of the last frame.
  double now() const override { return now_; }

  // --- scenes -----------------------------------------------------------------
  void runWithScene(std::unique_ptr<Scene> scene);
  // Takes effect at the end of the current frame (or at once between frames); the old scene
  // is released after the replacement.
  void replaceScene(std::unique_ptr<Scene> scene);
  Scene* getRunningScene() const { return running_.get(); }

  // --- services ---------------------------------------------------------------
  ActionManager& actions();
  ArmatureLibrary& armatures();
  TouchDispatcher& touches();
  KeyValueStore& store();
  HttpClient& http();
  AudioEngine& audio();
  FileUtils& files() override;
  Random& random();
  Clock& clock();
  JavaBridge& java();
  EventRecorder& recorder() override;
  ScreenCapture& captures();

  FontCache& fonts();
  // The last node id handed out (0: none yet); it moves whenever a node is made.
  uint64_t lastNodeId() const { return nextNodeId_ - 1; }

  // Platform set-up (before launch): replace a service with the platform's own.
  void setAudio(std::unique_ptr<AudioEngine> audio);
  // The back ends the platform gives once for the process's life (kept across reset()): the
  // maker of the font cache (the director's fonts are made with it) and the picture decoder.
  void setFontBackend(std::unique_ptr<FontCache> (*make)());
  bool hasFontBackend() const { return makeFonts_ != nullptr; }
  void setPictureDecoder(std::unique_ptr<PictureDecoder> decoder);
  const PictureDecoder* pictureDecoder() const override { return pictures_.get(); }
  void setJavaBridge(std::unique_ptr<JavaBridge> java);
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  // Gives the director a renderer to keep until reset() (the headless platform's).
  void adoptRenderer(std::unique_ptr<Renderer> renderer);
  Renderer* getRenderer() const { return renderer_; }
  // With draw-on-demand a frame is drawn only when a screen capture waits for it, so a
  // platform without a screen spends no time on pictures nobody sees.
  void setDrawOnDemand(bool on) { drawOnDemand_ = on; }
  bool isDrawOnDemand() const { return drawOnDemand_; }

  // --- keys -------------------------------------------------------------------
  // The back key (Escape on a desktop): offered to the running scene's layers, topmost
  // first, until one acts on it. Runs between frames. Returns whether a layer acted.
  bool keyBack();

  // Tears everything down (scene, services); used at process end and by tests. Node ids keep
  // counting up.
  void reset();

 private:
  friend struct DirectorInternal;  // the engine's own parts: director_internal.h
  friend class CallbackScope;
  Director();
  ~Director();
  void releaseLater(std::unique_ptr<Node> node);
  void registerPlayingArmature(class Armature* a);
  void unregisterArmature(class Armature* a);
  void armatureTimingChanged(class Armature* a);
  void scheduleNode(Node* node);
  void unscheduleNode(Node* node);
  void beginCallbacks();
  void endCallbacks();
  struct Impl;
  Impl& im();
  void settle();
  // The next frame, counted from 1 (the next one), in which something is due; `code` tells
  // whether game code may run in it (else only per-frame updates are due).
  uint64_t dueFrame(double dt, bool* code);
  uint64_t firstFrameReaching(double t) const;
  double frameEndAfter(uint64_t k) const {
    return segmentStart_ + static_cast<double>(segmentFrames_ + k) * segmentDt_;
  }
  void skipFrames(uint64_t n);
  void applyPendingScene();
  void freeReleased();
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<EventRecorder> recorder_;
  std::unique_ptr<FontCache> (*makeFonts_)() = nullptr;
  std::unique_ptr<PictureDecoder> pictures_;
  bool makingImpl_ = false;
  int busy_ = 0;
  uint64_t nextNodeId_ = 1;
  // Game time without drift: the time at the last change of dt plus frames * dt since.
  double time_ = 0;
  double segmentStart_ = 0;
  double segmentDt_ = -1;
  uint64_t segmentFrames_ = 0;
  // A set device clock follows game time from the moment it was set, without drift.
  void advanceClock(double frameStart, double frameEnd);
  bool clockAnchored_ = false;
  double clockAnchor_ = 0;      // the clock's value at the anchor
  double clockAnchorTime_ = 0;  // game time at the anchor
  double clockLast_ = 0;        // the value the clock was last moved to
  std::unique_ptr<View> view_;
  std::unique_ptr<Scene> running_;
  std::unique_ptr<Scene> next_;
  Renderer* renderer_ = nullptr;
  std::unique_ptr<Renderer> ownedRenderer_;
  bool drawOnDemand_ = false;
  float contentScale_ = 1;
  double interval_ = 1.0 / 60;
  bool animating_ = true;
  bool jumping_ = true;
  uint64_t jumped_ = 0;
  uint64_t frames_ = 0;
  double now_ = 0;
};

}  // namespace engine
