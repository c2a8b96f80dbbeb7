// The director: view and design resolution, the loop and its frame order, game time, scene
// changes and the enter and exit hooks.
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/application.h"
#include "engine/core/touch.h"
#include "engine/services/clock.h"
#include "engine/services/http.h"
#include "tests/engine/core_fixture.h"

namespace engine::testing {
namespace {

using namespace engine::act;

// Feeds the director frame by frame with fixed time steps, so that counts, times and positions can
// be worked out by hand. The small node and scene types below record their hooks and their freeing
// through pointers to the test's locals. Those locals are gone before the fixture's tear-down
// resets the director, so a scene that still holds such pointers must be freed inside the test
// body. Frames run only when a test asks for them, which lets a test look at the state between a
// request and the frame that carries it out.
class DirectorTest : public CoreTest {};

// Counts its enter and exit hooks and tells when it is freed.
class Hooked : public Node {
 public:
  // The counters are borrowed and must outlive each enter and exit of the node; the freed flag may
  // be left out.
  Hooked(int* enters, int* exits, bool* freed = nullptr)
      : enters_(enters), exits_(exits), freed_(freed) {}
  ~Hooked() override {
    if (freed_ != nullptr) *freed_ = true;
  }
  void onEnter() override {
    // The base hook runs first, so the count goes up only after the node's own entering is done.
    Node::onEnter();
    ++*enters_;
  }
  void onExit() override {
    Node::onExit();
    ++*exits_;
  }

 private:
  int* enters_;
  int* exits_;
  bool* freed_;
};

// The scene counterpart of the node above. Here the freed flag is required: the destructor writes
// through it with no null check, so the flag must outlive the scene.
class HookedScene : public Scene {
 public:
  HookedScene(int* enters, int* exits, bool* freed)
      : enters_(enters), exits_(exits), freed_(freed) {}
  ~HookedScene() override { *freed_ = true; }
  void onEnter() override {
    Scene::onEnter();
    ++*enters_;
  }
  void onExit() override {
    Scene::onExit();
    ++*exits_;
  }

 private:
  int* enters_;
  int* exits_;
  bool* freed_;
};

TEST_F(DirectorTest, VisibleHeightFollowsTheFramesAspectWithAFixedWidth) {
  struct Case {
    Size frame;
    float height;
  };
  // The expected height is 480 * frame height / frame width: for 1080 x 1920 that is 480 * 1920 /
  // 1080 = 853.33. The design height of 960 has no part in it.
  const Case cases[] = {{{960, 1920}, 960},
                        {{1080, 1920}, 853.3333f},
                        {{720, 1600}, 1066.6667f},
                        {{640, 960}, 720},
                        {{480, 640}, 640}};
  for (const Case& c : cases) {
    auto view = View::create("v", c.frame);
    view->setDesignResolutionSize(480, 960);
    d().setView(std::move(view));
    EXPECT_FLOAT_EQ(d().getVisibleSize().width, 480) << c.frame.width << "x" << c.frame.height;
    EXPECT_NEAR(d().getVisibleSize().height, c.height, 1e-3)
        << c.frame.width << "x" << c.frame.height;
  }
}

TEST_F(DirectorTest, ViewConvertsFramePixelsToScenePoints) {
  View* v = d().getView();
  // The frame's y runs down from the top and the scene's runs up from the bottom, with 2 pixels to
  // a point. Pixel (100, 400) gives x = 100 / 2 = 50 and y = 960 - 400 / 2 = 760.
  EXPECT_EQ(v->convertToScene({0, 0}), Vec2(0, 960));
  EXPECT_EQ(v->convertToScene({960, 1920}), Vec2(480, 0));
  EXPECT_EQ(v->convertToScene({100, 400}), Vec2(50, 760));
}

TEST_F(DirectorTest, StoppedLoopRunsNoFrame) {
  Node* n = addNode();
  int updates = 0;
  n->schedule([&](float) { ++updates; });
  // 60 points in one second is one point per frame, so the x position doubles as a count of the
  // frames the action has seen.
  n->runAction(moveTo(1, Vec2(60, 0)));
  frames(6);
  d().stopAnimation();
  // A stopped loop answers false and leaves the frame count, game time, callbacks and actions as
  // they were after six frames.
  EXPECT_FALSE(d().mainLoop(kFrame));
  EXPECT_EQ(d().getFrameCount(), 6u);
  EXPECT_NEAR(d().getGameTime(), 0.1, 1e-12);
  EXPECT_EQ(updates, 6);
  EXPECT_NEAR(n->getPositionX(), 6, 1e-4);
  d().startAnimation();
  EXPECT_TRUE(d().mainLoop(kFrame));
  EXPECT_EQ(updates, 7);
  // One more frame moves the node by one more point: the time spent stopped is not made up.
  EXPECT_NEAR(n->getPositionX(), 7, 1e-4);
}

TEST_F(DirectorTest, GameTimeIsFramesTimesDtWithoutDrift) {
  frames(216000);  // one hour
  EXPECT_EQ(d().getFrameCount(), 216000u);
  // The tolerance is far finer than single precision, whose steps near 3600 are about 0.00024, so
  // an hour of frames also shows that the time is kept in double.
  EXPECT_NEAR(d().getGameTime(), 3600.0, 1e-9);
  EXPECT_DOUBLE_EQ(d().now(), d().getGameTime());
}

TEST_F(DirectorTest, ASetDeviceClockMovesWithGameTimeWithoutDrift) {
  d().clock().set(1'700'000'000.0);
  frames(120);
  // 120 frames are two seconds. The comparison is exact, so not even the last bit may be off.
  EXPECT_EQ(d().clock().now(), 1'700'000'002.0);
  d().stopAnimation();
  frames(60);
  // With the loop stopped the set clock stands still too, although 60 frames were asked for.
  EXPECT_EQ(d().clock().now(), 1'700'000'002.0);
  d().startAnimation();
  frames(216000);  // an hour of frames, each a sum that a float step would round
  // Near 1.7 billion a double has steps of about 0.00000024, so adding 1/60 to the clock at each
  // frame could lose up to half a step each time, or some 0.026 s over 216000 frames. The
  // tolerance leaves room for only a few steps in total.
  EXPECT_NEAR(d().clock().now(), 1'700'003'602.0, 1e-6);
  d().clock().set(1'800'000'000.5);  // set again: it goes on from the new value
  frames(30);
  EXPECT_NEAR(d().clock().now(), 1'800'000'001.0, 1e-6);
}

TEST_F(DirectorTest, FrameRunsHttpThenTouchesThenActionsThenCallbacks) {
  std::vector<std::string> order;
  Node* n = addNode();
  // The four handlers are set up in the reverse of the expected order, so the result can't come
  // from the order in which they were registered.
  n->schedule([&](float) { order.push_back("update"); });
  // The delay is shorter than one frame of about 0.0167 s, so the call after it must run within
  // that same frame.
  n->runAction(sequence(delay(0.01), call([&] { order.push_back("action"); })));
  TouchListener l;
  l.onTouchesBegan = [&](const std::vector<Touch*>&) { order.push_back("touch"); };
  d().touches().addListener(l, n);
  d().touches().queue(TouchPhase::Began, {Touch{0, {10, 10}}});
  HttpRequest req;
  req.url = "not a url";  // fails at once; the answer comes at the next frame start
  req.onResponse = [&](HttpClient&, const HttpResponse&) { order.push_back("http"); };
  d().http().send(std::move(req));
  // Waits until the request is finished, so that its answer is ready for the next frame; otherwise
  // the order would depend on another thread's speed.
  d().http().waitIdle();
  EXPECT_TRUE(order.empty());
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"http", "touch", "action", "update"}));
}

TEST_F(DirectorTest, PerFrameCallbacksGetTheFramesDtWhileTheNodeRuns) {
  struct Updating : Node {
    std::vector<float> dts;
    void update(float dt) override { dts.push_back(dt); }
  };
  // The raw pointer is kept because ownership moves to the scene later, while the test goes on
  // reading the recorded steps.
  auto owned = std::make_unique<Updating>();
  Updating* u = owned.get();
  // Scheduling before the node is in the scene is allowed: the request is kept and takes effect
  // once the node runs.
  u->scheduleUpdate();
  frames(2);
  EXPECT_TRUE(u->dts.empty());  // not in the scene yet
  add(std::move(owned));
  frames(3);
  // A single frame of another length shows that the callback gets the actual step and not a fixed
  // one.
  d().mainLoop(0.05);
  ASSERT_EQ(u->dts.size(), 4u);
  EXPECT_FLOAT_EQ(u->dts[0], static_cast<float>(kFrame));
  EXPECT_FLOAT_EQ(u->dts[3], 0.05f);
  u->unscheduleAllCallbacks();
  frames(2);
  EXPECT_EQ(u->dts.size(), 4u);
}

TEST_F(DirectorTest, CallbackMayCancelAndScheduleFromInsideItself) {
  Node* n = addNode();
  int first = 0;
  int second = 0;
  n->schedule([&](float) {
    ++first;
    // The callback cancels itself and then still uses its captures on the next line, so the loop
    // must keep it alive until it returns.
    n->unscheduleAllCallbacks();
    n->schedule([&](float) { ++second; });
  });
  frames(4);
  // Of the four frames the first runs the old callback and the other three run the new one. A
  // callback added during a frame does not run in that frame.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);  // from the next frame on
}

TEST_F(DirectorTest, GameTimeCarriesOnWhenDtChanges) {
  frames(30);
  d().mainLoop(0.25);
  d().mainLoop(0.25);
  frames(30);
  // 30 / 60 + 0.25 + 0.25 + 30 / 60 = 1.5. A time worked out as frame count times the latest step
  // would fail here.
  EXPECT_NEAR(d().getGameTime(), 1.5, 1e-12);
  EXPECT_TRUE(d().mainLoop(-1));  // a bad dt counts as 0
  EXPECT_NEAR(d().getGameTime(), 1.5, 1e-12);
}

TEST_F(DirectorTest, EnterAndExitHooksFollowTheRunningTree) {
  int enters = 0;
  int exits = 0;
  auto parent = Node::create();
  // The child is added while its parent stands alone, so its enter hook waits until the parent
  // joins the running scene.
  Hooked* child = parent->addChild(std::make_unique<Hooked>(&enters, &exits));
  EXPECT_EQ(enters, 0);  // not in the running scene
  Node* p = add(std::move(parent));
  EXPECT_EQ(enters, 1);
  EXPECT_TRUE(child->isRunning());
  // Adding to a parent that already runs enters the new child at once.
  p->addChild(std::make_unique<Hooked>(&enters, &exits));
  EXPECT_EQ(enters, 2);
  p->removeFromParent();
  EXPECT_EQ(exits, 2);
  // The child may still be read here, because removed nodes are not freed until a frame ends.
  EXPECT_FALSE(child->isRunning());
}

TEST_F(DirectorTest, RemovedNodesAreFreedAtTheEndOfTheFrame) {
  int enters = 0;
  int exits = 0;
  bool freed = false;
  Hooked* h = add(std::make_unique<Hooked>(&enters, &exits, &freed));
  h->removeFromParent();
  // Removal takes the node out of the tree but keeps the object, so code still holding the pointer
  // in this frame can use it.
  EXPECT_FALSE(freed);
  frames(1);
  EXPECT_TRUE(freed);
}

TEST_F(DirectorTest, ReplacingFromASceneCallbackReleasesTheOldSceneAfterwards) {
  int enters = 0;
  int exits = 0;
  bool oldFreed = false;
  auto first = std::make_unique<HookedScene>(&enters, &exits, &oldFreed);
  HookedScene* old = first.get();
  d().replaceScene(std::move(first));  // between frames: at once
  EXPECT_EQ(d().getRunningScene(), old);
  EXPECT_EQ(enters, 1);

  int nextEnters = 0;
  int nextExits = 0;
  bool nextFreed = false;
  bool aliveInCallback = false;
  Node* n = old->addChild(Node::create());
  // 0.05 s is three frames, so the replacement happens inside the last of the three frames run
  // below, while the old scene's own action is being carried out.
  n->runAction(sequence(delay(0.05), call([&] {
                          d().replaceScene(
                              std::make_unique<HookedScene>(&nextEnters, &nextExits, &nextFreed));
                          // Read straight after the request: inside a frame the change is put off,
                          // so the old scene is still both alive and the running one.
                          aliveInCallback = !oldFreed && d().getRunningScene() == old;
                          n->setTag(4);  // the old scene's nodes still stand
                        })));
  frames(3);
  EXPECT_TRUE(aliveInCallback);
  EXPECT_TRUE(oldFreed);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(nextEnters, 1);
  EXPECT_NE(d().getRunningScene(), nullptr);
  EXPECT_FALSE(nextFreed);
  d().reset();  // the running scene's hooks write to this test's locals: free it while they live
  EXPECT_TRUE(nextFreed);
}

TEST_F(DirectorTest, RunWithSceneEntersTheScene) {
  // Drops the fixture's scene first, so that this scene is started on a director that has none.
  d().reset();
  int enters = 0;
  int exits = 0;
  bool freed = false;
  d().runWithScene(std::make_unique<HookedScene>(&enters, &exits, &freed));
  EXPECT_EQ(enters, 1);
  d().reset();
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(freed);
}

TEST_F(DirectorTest, NodeIdsAreNeverReused) {
  // Each of these nodes is freed at the end of its own line, so an id taken from a memory address
  // or a free slot could come back. The ids must go on rising even across a reset.
  const uint64_t a = Node::create()->id();
  const uint64_t b = Node::create()->id();
  d().reset();
  const uint64_t c = Node::create()->id();
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

TEST_F(DirectorTest, ScenesAndLayersSpanTheVisibleSize) {
  EXPECT_EQ(Scene::create()->getContentSize(), Size(480, 960));
  EXPECT_EQ(Layer::create()->getContentSize(), Size(480, 960));
}

class TestApp : public Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

TEST_F(DirectorTest, ApplicationIsASingletonWhileItLives) {
  {
    // The inner scope ends the application's life before the second check, which shows that its
    // destructor clears the instance.
    TestApp app;
    EXPECT_EQ(Application::getInstance(), &app);
  }
  EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
}  // namespace engine::testing
