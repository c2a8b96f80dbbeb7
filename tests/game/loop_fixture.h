#pragma once
// The game loop under test: the real start-up (startup_fixture.h) with a prepared save, no
// game server (every request fails at once), events recorded, and helpers to step 1/60-s
// frames and to find the visitors on the board.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/touch.h"
#include "engine/services/events.h"
#include "engine/services/http.h"
#include "startup_fixture.h"

namespace loop_test {

inline constexpr double kFrame = 1.0 / 60;

class LoopRun : public startup_test::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    savedServer_ = neko::CommonItem::sharedCommonItem().settings.serverUrl;
    neko::CommonItem::sharedCommonItem().settings.serverUrl = "";
    options_.recordEvents = true;
  }

  void TearDown() override {
    GameRun::TearDown();
    neko::CommonItem::sharedCommonItem().settings.serverUrl = savedServer_;
  }

  // A fresh run for the next case of a table (the framework's TearDown ends the last one).
  void restart() {
    TearDown();
    SetUp();
  }

  // Launches with these saved values (the tour marked done unless given) and runs to the
  // game scene, then until the first date answer has ended the wait.
  neko::GameScene* play(const std::map<std::string, engine::StoreValue>& save = {}) {
    launch();
    engine::KeyValueStore& s = store();
    s.setIntegerForKey("TUTORIAL", 1);
    // Every kind already discovered, so no new-cat window holds the visitors back; a test of
    // discovery gives its own "NEKOON" keys.
    for (int k = 0; k < neko::kNekoKinds; ++k) s.setIntegerForKey("NEKOON" + std::to_string(k), 1);
    for (const auto& [key, value] : save) {
      if (const int* i = std::get_if<int>(&value)) s.setIntegerForKey(key, *i);
      if (const double* d = std::get_if<double>(&value)) s.setDoubleForKey(key, *d);
      if (const std::string* t = std::get_if<std::string>(&value)) s.setStringForKey(key, *t);
    }
    (void)s.flush();  // some tests play on a failing disk
    game_ = runToGame();
    if (game_ == nullptr) return nullptr;
    for (int i = 0; i < 10 && game_->flags.busyFlg; ++i) frame();
    return game_;
  }

  // One frame of 1/60 s, after every request in flight has finished (as the driver does).
  void frame() {
    engine::Director& d = engine::Director::getInstance();
    if (!d.http().isHeld()) d.http().waitIdle();
    d.mainLoop(kFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  double gameTime() const { return engine::Director::getInstance().getGameTime(); }

  // The visitors on the board: armatures tagged with a slot 0..9.
  std::vector<engine::Armature*> visitors() const {
    std::vector<engine::Armature*> out;
    for (engine::Node* child : game_->getChildren()) {
      const int tag = child->getTag();
      if (tag >= 0 && tag < neko::kNekoSlots && child->type() == engine::NodeType::Armature) {
        out.push_back(static_cast<engine::Armature*>(child));
      }
    }
    return out;
  }
  // The visitor with this node id, or nullptr once it has left.
  engine::Armature* visitor(uint64_t id) const {
    for (engine::Armature* v : visitors()) {
      if (v->id() == id) return v;
    }
    return nullptr;
  }
  // Creates a visitor between frames (makeNekoUser(true)) and returns the new node.
  engine::Armature* spawn() {
    std::set<uint64_t> before;
    for (engine::Armature* v : visitors()) before.insert(v->id());
    game_->cats.makeNekoUser(true);
    for (engine::Armature* v : visitors()) {
      if (before.count(v->id()) == 0) return v;
    }
    return nullptr;
  }
  // Takes every visitor off the board (their own actions go with them) and keeps regular
  // spawning away, so a test watches only the visitors it creates.
  void clearVisitors() {
    for (engine::Armature* v : visitors()) v->removeFromParent();
    game_->cats.raikyakuSpd = 1'000'000;
  }
  // The route index of the cell a node stands on (-1 off the route).
  int routeIndex(const engine::Node* n) const {
    const neko::Cell cell{game_->geometry.getPosX(n->getPositionX()),
                          game_->geometry.getPosY(n->getPositionY())};
    for (size_t j = 0; j < game_->houseLayout.rootCell.size(); ++j) {
      if (game_->houseLayout.rootCell[j] == cell) return static_cast<int>(j);
    }
    return -1;
  }

  // Recorded events of one type since the last call (other types are dropped).
  std::vector<nlohmann::json> events(const std::string& type) {
    std::vector<nlohmann::json> out;
    for (nlohmann::json& e : engine::Director::getInstance().recorder().take()) {
      if (e.value("type", "") == type) out.push_back(std::move(e));
    }
    return out;
  }
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const nlohmann::json& e : events("sound")) out.push_back(e.value("path", ""));
    return out;
  }

  // Touches at scene points, delivered at once.
  void touch(engine::TouchPhase phase, const std::vector<engine::Vec2>& points) {
    std::vector<engine::Touch> list;
    for (size_t i = 0; i < points.size(); ++i) list.push_back({static_cast<int>(i), points[i]});
    engine::Director::getInstance().touches().dispatch(phase, list);
  }
  void tap(engine::Vec2 p) {
    touch(engine::TouchPhase::Began, {p});
    touch(engine::TouchPhase::Ended, {p});
  }
  static engine::Vec2 centre(const engine::Node* n) {
    const engine::Rect r = n->getBoundingBoxInScene();
    return {r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
  }

  neko::GameScene* game_ = nullptr;
  std::string savedServer_;
};

}  // namespace loop_test
