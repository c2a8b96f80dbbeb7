#pragma once
// The one game scene: a layer created when the logo ends and kept until the process ends.
// It composes the game: the scene's own pieces first (the shared flags, the geometry, the
// sound effects, the house layout, the HUD), then the subsystems, each a class of its folder
// built in the constructor with references to only what it uses. The scene itself keeps
// creation, the frame update, touches, the back key and the driver's view; every member
// starts at 0, false, nullptr or empty, and node members point into the node tree, which
// owns the nodes.
//
//   scene/    this class, the flags, geometry, HUD, frame update, touch input, draw order
//   cats/     Cats (catalogue, spawning, the walk), CatWindows (encyclopedia, new-cat window)
//   items/    Items (gimmicks, decorations, signboards, reception), Feeding
//   progress/ MoneyExp, LevelUp, MenuWindow (and the sound switch), Shop, Tour
//   online/   Online (requests, dates, away bonus), Rewards (the fourth tab), Sharing
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/types.h"
#include "game/cats/cat_windows.h"
#include "game/cats/cats.h"
#include "game/data/limits.h"
#include "game/items/feeding.h"
#include "game/items/items.h"
#include "game/online/online.h"
#include "game/online/rewards.h"
#include "game/online/sharing.h"
#include "game/progress/ledger.h"
#include "game/progress/level_up.h"
#include "game/progress/menu_window.h"
#include "game/progress/money_exp.h"
#include "game/progress/shop.h"
#include "game/progress/sound.h"
#include "game/progress/tour.h"
#include "game/scene/geometry.h"
#include "game/scene/house_layout.h"
#include "game/scene/hud.h"
#include "game/scene/scene_flags.h"

namespace engine {
class Armature;
class HttpClient;
struct HttpResponse;
class Label;
class Menu;
class Scene;
class Sprite;
struct Touch;
}  // namespace engine

namespace neko {

class GameScene : public engine::Layer {
 public:
  // ===== scene core: creation, state, geometry, HUD, frame, touch (scene/) =====

  // The engine scene holding a new game scene as its only child (nullptr on failure).
  static std::unique_ptr<engine::Scene> createScene();
  // Allocates and runs the creation sequence; nullptr when it fails.
  static std::unique_ptr<GameScene> create();
  GameScene();
  ~GameScene() override;
  // The creation sequence. False only if the base layer fails.
  bool init();

  // Scene entry and exit, the per-frame callback (scene/frame.cpp).
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  double nextUpdateDue() const override;

  // The flags that coordinate the subsystems, and the waits a handler reads from them.
  SceneFlags flags;

  // Touch handlers, registered at creation (scene/touch.cpp).
  void onTouchesBegan(const std::vector<engine::Touch*>& touches);
  void onTouchesMoved(const std::vector<engine::Touch*>& touches);
  void onTouchesEnded(const std::vector<engine::Touch*>& touches);
  bool onKeyBack() override;  // Escape / back: the top window's close button (scene/keys.cpp)

  // Construction (scene/hud.cpp): backgrounds, gates, bottom bar and HUD.
  void makeBackground();
  void makeHud();

  // The driver's view of the scene: every member by name, gathered per subsystem.
  nlohmann::json describeState() const;
  nlohmann::json describeSceneState() const;     // scene/
  nlohmann::json describeCatsState() const;      // cats/
  nlohmann::json describeItemsState() const;     // items/
  nlohmann::json describeProgressState() const;  // progress/

  int stageNo = 0;         // the house on show
  SceneGeometry geometry;  // the screen, the windows' centre line, the board's grid
  Sound sound;             // the sound effects

  // The house layout of stageNo, copied from CommonItem at creation, never changed after.
  HouseLayout houseLayout;

  Hud hud;  // the HUD's nodes and the windows' mask
  // What the per-frame callback last read or wrote (scene/frame.cpp): the money label's
  // text with the amount it stands for, and each countdown's hours, minutes and seconds
  // with their text, so that a frame in which no shown figure changes builds no text.
  struct FrameTexts {
    std::string money;
    long long moneyValue = 0;
    std::array<std::array<int, 3>, 4> countdown{};  // h, m, s of the text below
    std::array<std::string, 4> countdownText;
    // The six timers count down from game time, not by adding up the frames' dts: a value
    // set at game time `since` is `value` - (now - since) later, the same however the
    // frames went by. `written` is what the update last left in the timer; any other value
    // was set since and starts a new count.
    struct TimerCount {
      double value = 0;
      double since = 0;
      double written = 0;
    };
    std::array<TimerCount, 6> timers{};
    uint64_t rollFrame = 0;  // the frame of the last update (0: none yet)
  };
  FrameTexts frameTexts;

  Ledger ledger;  // where EXP and money came from and went, for balance tools

  // ===== online: server requests, server-date bonuses, rewards, sharing (online/) =====
  // The classes stand at the end: Online, Rewards, Sharing.
  nlohmann::json describeOnlineState() const;  // online/describe_online.cpp

  // ===== the subsystems as classes =====
  // Each is built in the constructor with a Context of references to only what it uses,
  // after every member it is handed (they stand above) and after the subsystems it calls;
  // a class handed to another as its hooks (the level-up, the tour) is built before it.
  Items items;            // gimmicks, decorations, signboards, the reception (items/items.h)
  LevelUp levelUp;        // the level-up window and the level-up that waits (progress/level_up.h)
  MoneyExp moneyExp;      // money, EXP and the level (progress/money_exp.h)
  Tour tour;              // the first-run tour: its step, pages and arrow (progress/tour.h)
  Feeding feeding;        // the food held and the feeding windows (items/feeding.h)
  Cats cats;              // the catalogue, spawning and the walk (cats/cats.h)
  CatWindows catWindows;  // the encyclopedia and the new-cat window (cats/cat_windows.h)
  Online online;    // the server's answers and date, the timers, the away bonus (online/online.h)
  Rewards rewards;  // the shop's other items and their rewards (online/rewards.h)
  Sharing sharing;  // the tweets and the maker's page (online/sharing.h)
  MenuWindow menuWindow;  // the menu window and the sound switch (progress/menu_window.h)
  Shop shop;              // the shop, its tabs, the buy and no-money windows (progress/shop.h)
};

}  // namespace neko
