#pragma once
// The cats' two windows: the encyclopedia, the twenty kinds six to a page, opened from the
// menu window, and the new-cat window, which announces a kind the first time a visitor of it
// comes (kinds met while it shows wait in newNekoQueue). Both are built hidden with the
// scene; their nodes belong to the scene's node tree, and their buttons' handlers are bound
// to this CatWindows, which the scene holds for as long as the tree. Whether the new-cat
// window shows (newNekoWinOpen) is one of the scene's shared flags.
#include <array>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"
#include "game/data/limits.h"

namespace neko {

class Cats;
class LevelUpHooks;
class MenuWindow;
class Sharing;
struct SceneFlags;
struct SceneGeometry;
struct Sound;
class Tour;

class CatWindows {
 public:
  // What the windows read and write outside their own members.
  struct Context {
    engine::Node& scene;  // the node tree: the windows' nodes, the tour's delayed page
    SceneFlags& flags;    // newNekoWinOpen and tapLock written; the waits read
    const SceneGeometry& geometry;
    const Sound& sound;
    const Cats& cats;  // the catalogue: names, stars, the kinds met
    Tour& tour;        // the tour: its step, its arrow, its reaction to a tap and its next page
    LevelUpHooks& levelUp;
    Sharing& sharing;        // the new-cat window's tweet button (built after the cat windows)
    MenuWindow& menuWindow;  // the menu the encyclopedia opens from and goes back to (built later)
  };

  explicit CatWindows(Context context) : c_(std::move(context)) {}
  CatWindows(const CatWindows&) = delete;
  CatWindows& operator=(const CatWindows&) = delete;

  // ----- the encyclopedia (cats/zukan.cpp) -----
  void makeZukanWin();
  void makeZukanItem(int i);
  void chgZukanPage(int page);  // fills the entries of a page
  void chgZukanDisp(int page);  // shows a page: the filled entries only
  void openZukanWin();
  void closeZukanWin();
  void tapZukan(engine::Node* sender);  // the menu window's encyclopedia button
  void tapZukanPrev(engine::Node* sender);
  void tapZukanNext(engine::Node* sender);
  void tapZukanClose(engine::Node* sender);

  // ----- the new-cat window (cats/new_neko.cpp) -----
  void makeNewNekoWin();
  // The caller sets newNekoWinOpen first.
  void openNewNekoWin(int kind);
  void closeNewNekoWin();
  void tapNewNekoClose(engine::Node* sender);

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  std::array<bool, kNekoKinds> newNekoQueue{};  // kinds met while the new-cat window shows

  // The encyclopedia: twenty kinds, six to a page.
  int zukanPage = 0;          // 1..zukanMaxPage while the scene runs
  int zukanMaxPage = 0;       // 4
  std::string zukanPageText;  // " / 4"
  int zukanItemCnt = 0;       // entries filled on the page on show
  engine::Sprite* zukanWin = nullptr;
  std::array<engine::Sprite*, 6> zukanWaku{};      // each entry's frame
  std::array<engine::Sprite*, 6> zukanRarePict{};  // its stars
  std::array<engine::Sprite*, 6> zukanNekoPict{};  // its cat
  std::array<engine::Label*, 6> zukanNameLabel{};
  std::array<engine::Label*, 6> zukanRareLabel{};
  engine::Label* zukanPageLabel = nullptr;
  engine::Menu* zukanCloseMenu = nullptr;  // "tapZukanClose"
  engine::Menu* zukanPrevMenu = nullptr;   // "tapZukanPrev"
  engine::Menu* zukanNextMenu = nullptr;   // "tapZukanNext"

  // The new-cat window.
  engine::Armature* newNekoBack = nullptr;  // the light behind it
  engine::Sprite* newNekoWin = nullptr;
  engine::Sprite* newNekoRarePict = nullptr;
  engine::Sprite* newNekoPict = nullptr;
  engine::Label* newNekoNameLabel = nullptr;
  engine::Menu* newNekoCloseMenu = nullptr;    // "tapNewNekoClose"
  engine::Menu* newNekoTwitterMenu = nullptr;  // tweet the find ("tapNewNekoTwitter")

 private:
  void setEntriesVisible(int count, bool visible);  // the first `count` entries
  void setControlsVisible(bool visible);            // the page label and the buttons
  // The previous (-1) or next (1) page, when there is one.
  void turnZukanPage(int step);

  Context c_;
};

}  // namespace neko
