// The window test's own application: one button and one layer that counts back keys, so the
// desktop window is tested on the engine alone. Its state (for the control lines' "state"):
// "clicks" (taps on the button), "backs" (back keys the layer took), "backgrounds" (times it
// went to the background).
//   engine_window_app --data DIR --assets DIR --control
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/view.h"
#include "engine/driver/command_line.h"
#include "engine/driver/driver_host.h"
#include "engine/platform/sdl/window.h"

namespace {

struct Counts {
  int clicks = 0;
  int backs = 0;
  int backgrounds = 0;
};

class BackCounter : public engine::Layer {
 public:
  explicit BackCounter(Counts& counts) : counts_(counts) {}
  bool onKeyBack() override {
    ++counts_.backs;
    return true;
  }

 private:
  Counts& counts_;
};

class WindowApp : public engine::Application {
 public:
  explicit WindowApp(Counts& counts) : counts_(counts) {}

  bool applicationDidFinishLaunching() override {
    engine::Director& d = engine::Director::getInstance();
    d.getView()->setDesignResolutionSize(480, 960);
    d.setContentScaleFactor(2);
    auto scene = engine::Scene::create();
    auto layer = std::make_unique<BackCounter>(counts_);
    // The button: a 40 x 20 pixel picture (20 x 10 points) drawn four times its size in the
    // middle of the window.
    auto item = engine::MenuItemImage::create(
        "wide.png", "wide.png", [this](engine::Node*) { ++counts_.clicks; }, "tapButton");
    item->setScale(4);
    item->setPosition(240, 480);
    layer->addChild(engine::Menu::create(std::move(item)), 1);
    scene->addChild(std::move(layer));
    d.runWithScene(std::move(scene));
    return true;
  }
  void applicationDidEnterBackground() override { ++counts_.backgrounds; }
  void applicationWillEnterForeground() override {}

 private:
  Counts& counts_;
};

class Host : public engine::DriverHost {
 public:
  explicit Host(const Counts& counts) : counts_(counts) {}
  std::string sceneName() const override {
    return engine::Director::getInstance().getRunningScene() != nullptr ? "window-app" : "";
  }
  nlohmann::json sceneState() const override {
    return {
        {"clicks", counts_.clicks}, {"backs", counts_.backs}, {"backgrounds", counts_.backgrounds}};
  }
  nlohmann::json commonState() const override { return nlohmann::json::object(); }

 private:
  const Counts& counts_;
};

}  // namespace

int main(int argc, char** argv) {
  std::optional<engine::CommandLine> line = engine::parseCommandLine(argc, argv);
  if (!line) return 2;
  Counts counts;
  WindowApp app(counts);
  Host host(counts);
  engine::WindowOptions window;
  window.services = line->options;
  window.services.appName = "engine-window-app";
  window.title = "window app";
  window.control = line->control;
  window.host = &host;
  return engine::runWindow(app, window);
}
