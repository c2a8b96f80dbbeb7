#pragma once
// The shop: the shop window with its four tabs (gimmicks, decorations, signboards, other
// items), the item cards with their sold stamps, the buy window and the no-money window, all
// built hidden with the scene and held by its node tree; the tab on show and the item in the
// buy window. The rows of the tabs are in shop_tabs.h; the other items' cards and their own
// flows belong to Rewards.
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/node_fwd.h"
#include "game/data/limits.h"

namespace neko {

class Feeding;
class Items;
class MenuWindow;
class MoneyExp;
class Rewards;
class Tour;
class TourHooks;
struct Hud;
struct Ledger;
struct SceneFlags;
struct SceneGeometry;
struct Sound;

// The kind of a shop item, one per tab; shopTab and buyKind hold it as its number.
enum class ShopKind : int { Sikake = 0, Sousyoku = 1, Kanban = 2, Sonota = 3 };
inline constexpr int kShopKinds = 4;

class Shop {
 public:
  // What the shop reads and writes outside its own members.
  struct Context {
    engine::Node& scene;  // the node tree: the windows, the cards, the bought items
    const SceneGeometry& geometry;
    const int& stageNo;  // the house on show, for the cards' pictures
    const Hud& hud;      // the mask, the money and food labels
    SceneFlags& flags;   // tapLock written; the waits read
    const Sound& sound;
    Items& items;        // owned flags and their saved values, prices, the bought item built
    Feeding& feeding;    // the food the food pack adds to
    MoneyExp& moneyExp;  // the price paid, then the EXP bonus of what is owned
    Ledger& ledger;      // what was spent, by tab
    MenuWindow& menu;    // the shop opens from the menu and closes back to it
    Tour& tour;          // the tour's step (its gimmick card moves it on)
    TourHooks& tourHooks;
    Rewards& rewards;  // the other items' cards, built with the window and shown with their tab
  };

  explicit Shop(Context context) : c_(context) {}
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  // Built hidden at creation; building the shop loads the owned flags of gimmicks,
  // decorations and signboards and builds the other items' cards.
  void makeShopWin();
  void makeBuyWin();
  void makeNoMoneyWin();
  void tapShop(engine::Node* sender);
  void openShopMenu();
  void closeShopMenu();
  // Shows or hides the cards of the tab on show (a sold card with its stamp).
  void shopItemVisible(bool visible);
  // True while a shop button must not act: a handler runs, the new-cat window shows, a
  // request or capture is pending, a reward flow runs, or the no-money window stands over
  // the shop (the shop's buttons around it stay on screen).
  bool shopButtonsBlocked() const;
  // The four tabs.
  void tapSikake(engine::Node* sender);
  void tapKazari(engine::Node* sender);
  void tapKanban(engine::Node* sender);
  void tapSonota(engine::Node* sender);
  void tapShopClose(engine::Node* sender);
  // The item cards of the first three tabs (kind 0 gimmick, 1 decoration, 2 signboard),
  // `item` counted from 0; the driver knows them by their handler names, "tapSikake1" to
  // "tapSikake6", "tapKazari1" to "tapKazari6" and "tapKanban1" to "tapKanban3".
  void tapShopCard(int kind, int item);
  // The item buttons' shared body: kind 0 gimmick, 1 decoration, 2 signboard.
  void tapShopItem(int kind, int index);
  // Opens the buy window for an item on sale (kind 3, the other items: the food pack).
  void openBuyWin(int kind, int index);
  void closeBuyWin();
  void tapBuy(engine::Node* sender);
  void tapNotBuy(engine::Node* sender);
  void closeNoMoneyWin();
  void tapNoMoneyClose(engine::Node* sender);

  // Writes its members into the driver's state, each under its own name.
  void describe(nlohmann::json& out) const;

  int shopTab = 0;   // the tab on show: 0 gimmicks, 1 decorations, 2 signboards, 3 other items
  int buyKind = 0;   // the buy window's item: 0 gimmick, 1 decoration, 2 signboard, 3 other
  int buyIndex = 0;  // and its number in its tab
  engine::Sprite* shopWin = nullptr;                           // the shop window
  std::array<engine::Menu*, kShopKinds> shopTabMenu{};         // its four tabs
  engine::Menu* shopCloseMenu = nullptr;                       // back to the menu
  std::array<engine::Menu*, kSikakeSlots> sikakeItem{};        // the gimmicks' cards
  std::array<engine::Menu*, kSousyokuKinds> sousyokuItem{};    // the decorations' cards
  std::array<engine::Menu*, kKanbanKinds> kanbanItem{};        // the signboards' cards
  std::array<engine::Sprite*, kSikakeSlots> sikakeSumi{};      // "sold" on a gimmick
  std::array<engine::Sprite*, kSousyokuKinds> sousyokuSumi{};  // on a decoration
  std::array<engine::Sprite*, kKanbanKinds> kanbanSumi{};      // on a signboard
  engine::Sprite* buyWin = nullptr;                            // the buy window
  engine::Sprite* buyPict = nullptr;                           // the item's picture in it
  engine::Menu* buyYesMenu = nullptr;                          // buy ("tapBuy")
  engine::Menu* buyNoMenu = nullptr;                           // do not buy ("tapNotBuy")
  engine::Sprite* noMoneyWin = nullptr;                        // the no-money window
  engine::Menu* noMoneyCloseMenu = nullptr;                    // its close button

 private:
  // The tab buttons' shared body.
  void selectTab(ShopKind kind);

  Context c_;
};

}  // namespace neko
