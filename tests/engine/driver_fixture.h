/*
 * Runs a small game inside the test process, without a window, and lets a test steer it with the
 * driver's JSON lines. SetUp lays out a temporary folder and the options; a test may change
 * options_ or app_ before it calls launch, which builds the scene. From then on drive feeds
 * commands to runDriver and parses what comes back. Taps, touches and frames change the fields of
 * TestApp, and TestHost hands these out in the answer to the state command. The Director is shared
 * by the whole process, so it is reset before and after each test.
 */
#pragma once
// A tiny application for the driver's tests: one scene with a plain node holding a picture
// and a label, a menu with one item, a hidden armature with a child, a per-frame counter, a
// ticking action and a touch listener. The host reports what the tests look at.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/action.h"
#include "engine/core/application.h"
#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "engine/core/view.h"
#include "engine/driver/driver_host.h"
#include "engine/platform/headless.h"
#include "engine/services/clock.h"
#include "engine/services/http.h"
#include "engine/services/image.h"
#include "engine/services/log.h"

namespace driver_test {

inline constexpr const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

class TestApp : public engine::Application {
 public:
  // Set before launch: where a tap on the menu item sends a request ("" = none).
  std::string requestUrl;

  // launch does not set these counters back, so a test that launches twice goes on from the old
  // values.
  int frames = 0;
  int taps = 0;
  int backgrounds = 0;
  int foregrounds = 0;
  std::vector<std::string> answers;  // "ok:<body>" or "failed", in delivery order
  nlohmann::json seenTouches = nlohmann::json::array();  // [phase, id, x, y] per unclaimed touch

  // Borrowed pointers: the scene tree owns the nodes. They are null before launch and good only as
  // long as that scene lives.
  engine::Node* holder = nullptr;
  engine::Sprite* picture = nullptr;
  engine::Label* label = nullptr;
  engine::MenuItemImage* item = nullptr;

  bool applicationDidFinishLaunching() override {
    auto& d = engine::Director::getInstance();
    d.setContentScaleFactor(2);
    d.getView()->setDesignResolutionSize(480, 960);
    auto scene = engine::Scene::create();

    auto h = engine::Node::create();
    h->setName("holder");
    h->setPosition(100, 200);
    h->setOpacity(128);
    holder = scene->addChild(std::move(h), 1, 7);
    holder->runAction(engine::act::repeatForever(engine::act::sequence(
        engine::act::delay(0.25), engine::act::call([] { engine::logLine("test", "tick"); }))));

    auto pic = engine::Sprite::create("pic.png");  // 40 x 20 pixels: 20 x 10 points
    pic->setName("picture");
    pic->setPosition(10, 20);
    pic->setScale(2);
    picture = holder->addChild(std::move(pic), -1);

    auto text = engine::Label::createWithTTF("ねこ", kFont, 20);
    text->setName("moneyLabel");
    text->setTextColor(engine::Color3B::red());
    label = holder->addChild(std::move(text), 2);

    auto ghost = engine::Armature::create("NoSuchArmature");
    ghost->setName("ghost");
    // Only the parent is hidden; shade keeps its own visible flag, so the node's flag and what is
    // really seen differ for it.
    ghost->setVisible(false);
    auto shade = engine::Sprite::create();
    shade->setName("shade");
    ghost->addChild(std::move(shade));
    scene->addChild(std::move(ghost), 3);

    auto button = engine::MenuItemImage::create(
        "pic.png", "pic_on.png", [this](engine::Node*) { onTap(); }, "tapMenu");
    button->setName("startButton");
    // The middle of the 480 x 960 design, and the point the tests tap to reach onTap.
    button->setPosition(240, 480);
    // Taken before the move into the menu, which leaves button empty.
    item = button.get();
    auto menu = engine::Menu::create(std::move(button));
    menu->setName("menu");
    scene->addChild(std::move(menu), 5);

    engine::TouchListener listener;
    // Makes one handler per phase; a touch adds a row such as ["began", id, x, y]. phase is kept
    // as a bare pointer, which holds because the callers below pass string literals.
    auto remember = [this](const char* phase) {
      return [this, phase](const std::vector<engine::Touch*>& touches) {
        for (const engine::Touch* t : touches) {
          seenTouches.push_back({phase, t->id, t->location.x, t->location.y});
        }
      };
    };
    listener.onTouchesBegan = remember("began");
    listener.onTouchesMoved = remember("moved");
    listener.onTouchesEnded = remember("ended");
    d.touches().addListener(std::move(listener), holder);

    scene->schedule([this](float) { ++frames; });
    d.runWithScene(std::move(scene));
    return true;
  }

  void applicationDidEnterBackground() override {
    ++backgrounds;
    // With the loop stopped runFor runs no frames, so frames stands still until the return to the
    // foreground starts it again.
    engine::Director::getInstance().stopAnimation();
  }

  void applicationWillEnterForeground() override {
    ++foregrounds;
    engine::Director::getInstance().startAnimation();
  }

 private:
  void onTap() {
    ++taps;
    engine::logLine("test", "tapped");
    if (requestUrl.empty()) return;
    engine::HttpRequest req;
    // The count was raised above, so the first tap sends n=1: "/answer" becomes "/answer?n=1", and
    // "/answer?k=v" becomes "/answer?k=v&n=1".
    req.url = requestUrl + (requestUrl.find('?') == std::string::npos ? "?n=" : "&n=") +
              std::to_string(taps);
    // The answer comes at the start of a later frame, when onTap has long returned, so the
    // callback captures this and no locals.
    req.onResponse = [this](engine::HttpClient&, const engine::HttpResponse& r) {
      answers.push_back(r.succeeded ? "ok:" + std::string(r.body.begin(), r.body.end())
                                    : std::string("failed"));
    };
    engine::Director::getInstance().http().send(std::move(req));
  }
};

class TestHost : public engine::DriverHost {
 public:
  explicit TestHost(TestApp& app) : app_(app) {}
  std::string sceneName() const override {
    return engine::Director::getInstance().getRunningScene() ? "test" : "";
  }
  nlohmann::json sceneState() const override {
    return {{"frames", app_.frames},
            {"taps", app_.taps},
            {"backgrounds", app_.backgrounds},
            {"foregrounds", app_.foregrounds},
            {"answers", app_.answers},
            {"touches", app_.seenTouches},
            {"clock", engine::Director::getInstance().clock().now()}};
  }
  nlohmann::json commonState() const override { return {{"soundFlg", 0}}; }

 private:
  TestApp& app_;
};

// Writes an opaque RGBA picture as PNG.
inline void writePng(const std::filesystem::path& path, int w, int h) {
  engine::Image img;
  img.assign(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 200));
  ASSERT_TRUE(img.saveToPNG(path.string(), true)) << path;
}

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    std::string tmpl = (std::filesystem::temp_directory_path() / "driver_test_XXXXXX").string();
    // mkdtemp writes the real name over the six X in place. It needs a writable buffer, and tmpl
    // names the folder only after the call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    std::filesystem::create_directories(root_ / "assets");
    writePng(root_ / "assets" / "pic.png", 40, 20);
    writePng(root_ / "assets" / "pic_on.png", 40, 20);
    options_.assetDir = (root_ / "assets").string();
    options_.dataDir = (root_ / "data").string();
    options_.seed = 1;
    options_.clock = 1000;
    options_.recordEvents = true;
  }

  void TearDown() override {
    // The reset comes before the folder is deleted, as the running game has its save file there,
    // and before app_ is destroyed, as the scene's callbacks point to it.
    engine::Director::getInstance().reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void launch() {
    const engine::Status launched = engine::launchHeadless(app_, options_);
    // A failed ASSERT returns from launch only; the test that called it runs on.
    ASSERT_TRUE(launched.ok()) << launched.why();
  }

  // Feeds the lines to the driver and returns its answers, one per non-blank line.
  std::vector<nlohmann::json> drive(const std::string& script, int expectedExit = 0) {
    std::istringstream in(script);
    std::ostringstream out;
    // Each call is a new driver session over the same running game, so counters and scene carry
    // over from one drive to the next.
    EXPECT_EQ(engine::runDriver(app_, host_, in, out), expectedExit);
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line)) {
      // With exceptions off, a bad line gives a discarded value, and the test fails showing the
      // text instead of ending in a throw.
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
      EXPECT_TRUE(j.is_object() && j.contains("ok")) << line;
      answers.push_back(std::move(j));
    }
    return answers;
  }

  // One command, one answer.
  nlohmann::json ask(const nlohmann::json& command) {
    // dump escapes line breaks inside texts, so a command stays on one line and gets one answer.
    auto answers = drive(command.dump() + "\n");
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? nlohmann::json() : answers[0];
  }

  nlohmann::json state() { return ask({{"cmd", "state"}})["state"]; }

  std::filesystem::path root_;
  engine::LaunchOptions options_;
  TestApp app_;
  // app_ is declared first, so it exists when host_ binds to it and is destroyed after it.
  TestHost host_{app_};
};

}  // namespace driver_test
