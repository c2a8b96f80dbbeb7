// The window platform's loop, run with SDL's dummy video and audio drivers (no display, no
// sound): launch, input events as touches in scene points, the lifecycle from the window's
// state (a press cut short by minimising never taps), closing the window, and frame times.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/touch.h"
#include "engine/core/view.h"
#include "engine/platform/sdl/window.h"
#include "engine/services/java_bridge.h"
#include "engine/services/store.h"
#include "tests/engine/test_java_host.h"

namespace engine::testing {
namespace {

struct Seen {
  const char* phase;
  int id;
  Vec2 at;
};

// A game in miniature: a scene with a touch listener and one button.
class LoopApp : public Application {
 public:
  bool applicationDidFinishLaunching() override {
    ++launches;
    Director& d = Director::getInstance();
    d.setContentScaleFactor(2.0f);
    d.getView()->setDesignResolutionSize(480, 960);
    auto scene = Scene::create();
    auto layer = Layer::create();
    TouchListener listener;
    listener.onTouchesBegan = [this](const std::vector<Touch*>& t) { record("began", t); };
    listener.onTouchesMoved = [this](const std::vector<Touch*>& t) { record("moved", t); };
    listener.onTouchesEnded = [this](const std::vector<Touch*>& t) { record("ended", t); };
    d.touches().addListener(std::move(listener), layer.get());
    auto item = MenuItemImage::create(
        "wide.png", "wide.png", [this](Node*) { ++taps; }, "tapTest");
    item->setPosition(200, 400);  // 20 x 10 points
    button = item.get();
    layer->addChild(Menu::create(std::move(item)));
    scene->addChild(std::move(layer));
    d.runWithScene(std::move(scene));
    return true;
  }
  void applicationDidEnterBackground() override {
    ++backgrounds;
    Director::getInstance().stopAnimation();
    // Written and not flushed: the platform makes it durable when the window closes.
    Director::getInstance().store().setIntegerForKey("LEFT", backgrounds);
  }
  void applicationWillEnterForeground() override {
    ++foregrounds;
    Director::getInstance().startAnimation();
  }
  void record(const char* phase, const std::vector<Touch*>& touches) {
    for (const Touch* t : touches) seen.push_back({phase, t->id, t->getLocation()});
  }

  int launches = 0;
  int backgrounds = 0;
  int foregrounds = 0;
  int taps = 0;
  MenuItemImage* button = nullptr;
  std::vector<Seen> seen;
};

void push(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = 1;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.windowID = 1;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void pushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.windowID = 1;
  SDL_PushEvent(&e);
}

class WindowPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance().reset();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = std::filesystem::temp_directory_path() /
           ("neko_window_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    options_.services.dataDir = (dir_ / "data").string();
    options_.services.assetDir = std::string(NEKO_TEST_DATA_DIR) + "/core";
    // Half the design size, so it fits the dummy display (1024 x 768): a window pixel is two
    // scene points.
    options_.width = 240;
    options_.height = 480;
  }
  void TearDown() override {
    Director::getInstance().reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path dir_;
  WindowOptions options_;
};

TEST_F(WindowPlatformTest, NoWindowWithoutADisplay) {
  const engine::Status available = windowAvailable();
  ASSERT_FALSE(available.ok());
  EXPECT_NE(available.why().find("dummy"), std::string::npos) << available.why();
}

TEST_F(WindowPlatformTest, MouseBecomesTouchesInScenePointsAndClosingQuits) {
  LoopApp app;
  int frames = 0;
  double lastTime = 0;
  double longest = 0;
  options_.maxFrameSeconds = 0.05;
  options_.afterFrame = [&] {
    Director& d = Director::getInstance();
    longest = std::max(longest, d.getGameTime() - lastTime);
    lastTime = d.getGameTime();
    ++frames;
    if (frames == 2) {
      // Window pixels from the top left; the scene has its origin at the bottom left.
      push(SDL_MOUSEBUTTONDOWN, 50, 430);
      push(SDL_MOUSEMOTION, 60, 425);
      push(SDL_MOUSEBUTTONUP, 60, 425);
      push(SDL_MOUSEMOTION, 150, 150);  // no button down: no touch
    }
    if (frames == 3) {
      SDL_Delay(120);                       // a stall: the next frame gets at most maxFrameSeconds
      push(SDL_MOUSEBUTTONDOWN, 100, 280);  // on the button
      push(SDL_MOUSEBUTTONUP, 100, 280);
    }
    if (frames == 5) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    return frames < 100;  // a safety net: the test fails below if it is needed
  };
  EXPECT_EQ(runWindow(app, options_), 0);
  EXPECT_LT(frames, 100);
  EXPECT_EQ(app.launches, 1);
  EXPECT_EQ(app.taps, 1);
  ASSERT_EQ(app.seen.size(), 3u);
  EXPECT_STREQ(app.seen[0].phase, "began");
  EXPECT_EQ(app.seen[0].id, 0);
  EXPECT_NEAR(app.seen[0].at.x, 100, 0.01);
  EXPECT_NEAR(app.seen[0].at.y, 100, 0.01);
  EXPECT_STREQ(app.seen[1].phase, "moved");
  EXPECT_NEAR(app.seen[1].at.x, 120, 0.01);
  EXPECT_NEAR(app.seen[1].at.y, 110, 0.01);
  EXPECT_STREQ(app.seen[2].phase, "ended");
  // Closing counts as leaving: the game keeps the moment, as it does for the background,
  // and the save is flushed after that call (another connection sees it committed).
  EXPECT_EQ(app.backgrounds, 1);
  {
    KeyValueStore other;
    ASSERT_TRUE(other.open((dir_ / "data" / "save.sqlite").string()));
    EXPECT_EQ(other.getIntegerForKey("LEFT", 0), 1);
  }
  EXPECT_LE(longest, 0.05 + 1e-9);
  EXPECT_GT(lastTime, 0);
}

TEST_F(WindowPlatformTest, MinimisingSendsTheGameAwayAndCancelsAPressInProgress) {
  LoopApp app;
  int frames = 0;
  bool selectedAfterReturn = true;
  int framesBeforeReturn = 0;
  options_.afterFrame = [&] {
    ++frames;
    if (frames == 2) {
      push(SDL_MOUSEBUTTONDOWN, 100, 280);         // pressing the button...
      pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // ...when the window goes away
      SDL_AddTimer(
          150,
          [](Uint32, void*) -> Uint32 {
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            return 0;
          },
          nullptr);
    }
    if (frames == 3) {
      framesBeforeReturn = app.foregrounds == 1 ? frames : 0;
      selectedAfterReturn = app.button->isSelected();
      push(SDL_MOUSEBUTTONUP, 100, 280);  // the release after coming back taps nothing
    }
    return frames < 5;
  };
  EXPECT_EQ(runWindow(app, options_), 0);
  EXPECT_EQ(app.foregrounds, 1);
  EXPECT_EQ(framesBeforeReturn, 3);  // no frame ran while the game was away
  EXPECT_FALSE(selectedAfterReturn);
  EXPECT_EQ(app.taps, 0);
  EXPECT_EQ(app.backgrounds, 2);  // minimised, then closed
  // The background call reached the store the platform opened in the data folder.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "save.sqlite"));
}

void launchInterstitial() {
  JavaBridge& java = Director::getInstance().java();
  JavaMethod m;
  ASSERT_TRUE(java.lookupStaticMethod(m, "jp/example/Host", "onLaunchInterstitial", "()V"));
  java.callStaticVoidMethod(m, {});
}

// The interstitial, as on a phone where the advertisement is another activity: the game goes
// to the background while the flyer stands, no frame of it runs, and it comes back after
// the flyer's time, or at once when the flyer is clicked or the back key pressed (which
// reach nothing of the game's).
TEST_F(WindowPlatformTest, InterstitialSendsTheGameAwayUntilItsTimeIsUpOrItIsClicked) {
  const struct {
    const char* name;
    double seconds;
    void (*dismiss)();  // pushed while the flyer stands; nullptr: it runs out
  } cases[] = {
      {"runs out", 0.2, nullptr},
      {"clicked", 600,
       [] {
         push(SDL_MOUSEBUTTONDOWN, 100, 280);
         push(SDL_MOUSEBUTTONUP, 100, 280);
       }},
      {"back key", 600,
       [] {
         SDL_Event e{};
         e.type = SDL_KEYDOWN;
         e.key.windowID = 1;
         e.key.keysym.sym = SDLK_ESCAPE;
         SDL_PushEvent(&e);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Director::getInstance().reset();
    LoopApp app;
    options_.services.javaHost = engine::testing::testJavaHost("jp/example/Host");
    options_.flyerImage = "wide.png";
    options_.flyerSeconds = c.seconds;
    int frames = 0;
    int backgroundsAtAsk = -1;
    int foregroundsAtNext = -1;
    int backgroundsAtNext = -1;
    static void (*dismiss)() = nullptr;
    dismiss = c.dismiss;
    // A safety net: a flyer that never goes would hold the loop for its whole time.
    const SDL_TimerID net = SDL_AddTimer(
        5000,
        [](Uint32, void*) -> Uint32 {
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
          return 0;
        },
        nullptr);
    options_.afterFrame = [&] {
      ++frames;
      if (frames == 2) {
        launchInterstitial();
        backgroundsAtAsk = app.backgrounds;
        if (dismiss != nullptr) {
          SDL_AddTimer(
              100,
              [](Uint32, void*) -> Uint32 {
                dismiss();
                return 0;
              },
              nullptr);
        }
      }
      if (frames == 3) {
        foregroundsAtNext = app.foregrounds;
        backgroundsAtNext = app.backgrounds;
      }
      return frames < 4;
    };
    EXPECT_EQ(runWindow(app, options_), 0);
    SDL_RemoveTimer(net);
    EXPECT_EQ(backgroundsAtAsk, 0);   // the call returns at once; the flyer stands after the frame
    EXPECT_EQ(backgroundsAtNext, 1);  // then the game went away...
    EXPECT_EQ(foregroundsAtNext, 1);  // ...and was back before its next frame
    EXPECT_EQ(app.taps, 0);
    EXPECT_TRUE(app.seen.empty());
    EXPECT_EQ(frames, 4);
  }
}

TEST(WindowSize, ShrinksToTheLargestOfTheSameShapeThatFits) {
  const struct {
    int w, h, maxW, maxH, wantW, wantH;
  } cases[] = {
      {480, 960, 1920, 1080, 480, 960},  // fits
      {480, 960, 1024, 768, 384, 768},   // too tall
      {480, 960, 300, 2000, 300, 600},   // too wide
      {480, 960, 0, 0, 480, 960},        // screen unknown
  };
  for (const auto& c : cases) {
    int w = c.w;
    int h = c.h;
    fitWindowSize(w, h, c.maxW, c.maxH);
    EXPECT_EQ(w, c.wantW) << c.maxW << " x " << c.maxH;
    EXPECT_EQ(h, c.wantH) << c.maxW << " x " << c.maxH;
  }
}

}  // namespace
}  // namespace engine::testing
