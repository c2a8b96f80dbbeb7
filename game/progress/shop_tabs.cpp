// The rows of the shop's tabs (see shop_tabs.h).
#include "game/progress/shop_tabs.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/label.h"

namespace neko {

namespace {

using Tap = ShopTab::Tap;

constexpr int kFoodPack = 10;  // food in one pack

void buySikake(GameScene& g, int item) {
  const auto i = static_cast<size_t>(item);
  const auto stage = static_cast<size_t>(g.stageNo);
  g.items.sikakeFlg[i] = 1;
  g.items.setSikakeInfo(item);
  g.items.sikakeFull[i] = 100;
  g.items.setKuhukuInfo(item, 100);
  if (stage < g.items.sikakePos.size()) {
    g.items.makeSikake(item, g.items.sikakePos[stage][i].x, g.items.sikakePos[stage][i].y);
  }
}

void buySousyoku(GameScene& g, int item) {
  const auto i = static_cast<size_t>(item);
  g.items.sousyokuFlg[i] = 1;
  g.items.setSousyokuInfo(item);
  for (const Cell& cell : g.items.sousyokuCell[i]) g.items.makeSousyoku(item, cell[0], cell[1]);
}

void buyKanban(GameScene& g, int item) {
  const auto stage = static_cast<size_t>(g.stageNo);
  g.items.kanbanFlg[static_cast<size_t>(item)] = 1;
  g.items.setKanbanInfo(item);
  if (stage < g.items.kanbanCell.size())
    g.items.makeKanban(g.items.kanbanCell[stage][0], g.items.kanbanCell[stage][1]);
}

// The food pack: ten more food, at most 99; a count already above that (an old save) is kept.
// At the cap it is not on sale (sonota.cpp), so it never charges for nothing.
void buyFoodPack(GameScene& g, int /*item*/) {
  g.feeding.esaCnt = withMoreFood(g.feeding.esaCnt, kFoodPack);
  g.feeding.setEsaCnt();
  if (g.hud.esaLabel != nullptr) g.hud.esaLabel->setString(std::to_string(g.feeding.esaCnt));
}

const std::array<ShopTab, kShopKinds> kTabs = {{
    {.kind = ShopKind::Sikake,
     .tabImage = "back/Menu/Shop/TabShikake.png",
     .tabHandler = "tapSikake",
     .tapTab = &GameScene::tapSikake,
     .cardImage = "back/Menu/Shop/Shikake/BuyS",
     .cardHandler = "tapSikake",
     .cardMember = "sikakeItem",
     .sumiMember = "sikakeSumi",
     .twoColumns = true,
     .cards = [](GameScene& g) { return std::span<engine::Menu*>(g.shop.sikakeItem); },
     .sumi = [](GameScene& g) { return std::span<engine::Sprite*>(g.shop.sikakeSumi); },
     .owned = [](GameScene& g) { return std::span<int>(g.items.sikakeFlg); },
     .getInfo = &Items::getSikakeInfo,
     .setInfo = &Items::setSikakeInfo,
     .onSale = kSikakeSlots,
     .price = [](const GameScene& g, size_t i) { return g.items.sikakePrice[i]; },
     .bought = buySikake},
    {.kind = ShopKind::Sousyoku,
     .tabImage = "back/Menu/Shop/TabKazari.png",
     .tabHandler = "tapKazari",
     .tapTab = &GameScene::tapKazari,
     .cardImage = "back/Menu/Shop/Sousyoku/Buy",
     .cardHandler = "tapKazari",
     .cardMember = "sousyokuItem",
     .sumiMember = "sousyokuSumi",
     .twoColumns = true,
     .cards = [](GameScene& g) { return std::span<engine::Menu*>(g.shop.sousyokuItem); },
     .sumi = [](GameScene& g) { return std::span<engine::Sprite*>(g.shop.sousyokuSumi); },
     .owned = [](GameScene& g) { return std::span<int>(g.items.sousyokuFlg); },
     .getInfo = &Items::getSousyokuInfo,
     .setInfo = &Items::setSousyokuInfo,
     .onSale = kSousyokuKinds,
     .price = [](const GameScene& g, size_t i) { return g.items.sousyokuPrice[i]; },
     .bought = buySousyoku},
    {.kind = ShopKind::Kanban,
     .tabImage = "back/Menu/Shop/TabKanban.png",
     .tabHandler = "tapKanban",
     .tapTab = &GameScene::tapKanban,
     .cardImage = "back/Menu/Shop/Kanban/Kanban",
     .cardHandler = "tapKanban",
     .cardMember = "kanbanItem",
     .sumiMember = "kanbanSumi",
     .twoColumns = false,
     .cards = [](GameScene& g) { return std::span<engine::Menu*>(g.shop.kanbanItem); },
     .sumi = [](GameScene& g) { return std::span<engine::Sprite*>(g.shop.kanbanSumi); },
     .owned = [](GameScene& g) { return std::span<int>(g.items.kanbanFlg); },
     .getInfo = &Items::getKanbanInfo,
     .setInfo = &Items::setKanbanInfo,
     .onSale = kKanbanKinds,
     .price = [](const GameScene& g, size_t i) { return g.items.kanbanPrice[i]; },
     .bought = buyKanban},
    // Of the other items only the food pack goes through the buy window; their cards and
    // the other items' own flows are in online/sonota.cpp.
    {.kind = ShopKind::Sonota,
     .tabImage = "back/Menu/Shop/TabSonota.png",
     .tabHandler = "tapSonota",
     .tapTab = &GameScene::tapSonota,
     .onSale = 1,
     .price = [](const GameScene& g, size_t i) { return g.items.sonotaPrice[i]; },
     .bought = buyFoodPack},
}};

}  // namespace

const ShopTab* findShopTab(int kind) {
  if (kind < 0 || kind >= kShopKinds) return nullptr;
  const ShopTab& tab = kTabs[static_cast<size_t>(kind)];
  NEKO_ASSERT(static_cast<int>(tab.kind) == kind, "the rows stand in the order of their kinds");
  return &tab;
}

bool shopItemOnSale(int kind, int item) {
  const ShopTab* tab = findShopTab(kind);
  return tab != nullptr && item >= 0 && item < tab->onSale;
}

}  // namespace neko
