#pragma once
// A fresh director for every test of the engine core: a 960 x 1920 pixel view with the
// game's design resolution (480 x 960 points), content scale 2 and an empty running scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/view.h"

namespace engine::testing {

inline constexpr double kFrame = 1.0 / 60;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance().reset();
    auto view = View::create("test", Size(960, 1920));
    view->setDesignResolutionSize(480, 960);
    d().setView(std::move(view));
    d().setContentScaleFactor(2.0f);
    auto scene = Scene::create();
    scene_ = scene.get();
    d().runWithScene(std::move(scene));
  }
  void TearDown() override { Director::getInstance().reset(); }

  static Director& d() { return Director::getInstance(); }
  Scene* scene() const { return scene_; }

  // Runs n frames of 1/60 s.
  static void frames(int n) {
    for (int i = 0; i < n; ++i) d().mainLoop(kFrame);
  }

  // A node added to the running scene.
  template <class T>
  T* add(std::unique_ptr<T> node, int z = 0) {
    return scene_->addChild(std::move(node), z);
  }
  Node* addNode() { return add(Node::create()); }

  // A folder of its own for the test, removed at the end.
  std::filesystem::path tempDir() {
    if (temp_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      temp_ = std::filesystem::temp_directory_path() /
              ("neko_core_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
               std::to_string(::getpid()));
      std::filesystem::remove_all(temp_);
      std::filesystem::create_directories(temp_);
    }
    return temp_;
  }
  ~CoreTest() override {
    if (!temp_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(temp_, ec);
    }
  }

 private:
  Scene* scene_ = nullptr;
  std::filesystem::path temp_;
};

}  // namespace engine::testing
