// The shop's other-items tab: the food pack (sold through the buy window), four free
// rewards with a cooldown (items 1..4) and the review offer (item 5). Items 1..4 need the
// server's date: while none is known they show their unavailable picture instead.
#include <string>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/log.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/data/common_item.h"
#include "game/data/save_keys.h"
#include "game/online/native_launcher.h"
#include "game/progress/shop_layout.h"
#include "game/progress/shop_tabs.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/label_edges.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr int kItems = 6;
constexpr engine::Vec2 kMiddleRight{1, 0.5f};

std::string indexed(const char* member, size_t i) {
  return std::string(member) + "[" + std::to_string(i) + "]";
}

}  // namespace

void GameScene::makeSonotaItems() {
  if (shop.shopWin == nullptr) return;
  const std::string stage = std::to_string(stageNo);

  std::vector<std::unique_ptr<engine::Menu>> menus;
  std::vector<engine::Size> sizes;
  for (size_t i = 0; i < online.sonotaItem.size(); ++i) {
    const std::string picture = "back/Menu/Shop/Sonota/Sonota" + stage + std::to_string(i) + ".png";
    const int item = static_cast<int>(i);
    menus.push_back(oneButtonMenu(
        picture, picture, [this, item](engine::Node*) { tapSonotaItem(item); },
        "tapSonota" + std::to_string(i + 1), {}, indexed("sonotaItem", i)));
    sizes.push_back(menus.back()->getChildren().at(0)->getContentSize());
  }
  const std::vector<engine::Vec2> places =
      shopCardPositions(shop.shopWin->getPosition(), shop.shopWin->getContentSize(), sizes, true);

  for (size_t i = 0; i < online.sonotaItem.size(); ++i) {
    const engine::Vec2 at = places[i];
    menus[i]->getChildren().at(0)->setPosition(at);
    online.sonotaItem[i] = addChild(std::move(menus[i]), z::kShopCard);
    if (i < 1 || i > 4) continue;

    auto label = engine::Label::createWithTTF("", asset::kFont, 13);
    label->setTextColor(engine::Color3B::red());
    label->setOutline(edge::kSmall);
    label->setAnchorPoint(kMiddleRight);
    label->setPosition(at.x + sizes[i].width / 2 - 25, at.y - 18);
    label->setVisible(false);
    label->setName(indexed("sonotaTimeLabel", i));
    online.sonotaTimeLabel[i] = addChild(std::move(label), z::kSonotaTime);

    auto cover = hiddenSprite(engine::Sprite::create("back/Menu/Shop/Sonota/Mask.png"), at,
                              indexed("sonotaCover", i));
    online.sonotaCover[i] = addChild(std::move(cover), z::kSonotaCover);

    auto ng = hiddenSprite(
        engine::Sprite::create("back/Menu/Shop/Sonota/Sonota0" + std::to_string(i) + "_NG.png"), at,
        indexed("sonotaNg", i));
    online.sonotaNg[i] = addChild(std::move(ng), z::kSonotaNg);
  }
}

void GameScene::shopItemSonotaVisible(bool visible, int index) {
  if (index < 0 || index >= kItems) return;
  const auto i = static_cast<size_t>(index);
  const bool timed = index >= 1 && index <= 4;

  if (!visible) {
    show(online.sonotaItem[i], false);
    if (timed) {
      show(online.sonotaNg[i], false);
      show(online.sonotaTimeLabel[i], false);
      show(online.sonotaCover[i], false);
    }
    return;
  }

  // Showing never hides a cover or a countdown: they go with the item, or when the
  // cooldown ends. An item that showed when the date was lost stays under its unavailable
  // picture.
  if (index == 5) {
    if (online.reviewDone == 0) show(online.sonotaItem[i], true);
    return;
  }
  if (timed && online.noDateFlg) {
    show(online.sonotaNg[i], true);
    return;
  }
  show(online.sonotaItem[i], true);
  if (timed) {
    // The date is known again: the unavailable picture must not stay over a ready item.
    show(online.sonotaNg[i], false);
    const double cooldown[5] = {0, online.insentD1Sec, online.insentD2Sec, online.insentD3Sec,
                                online.insentT1Sec};
    if (cooldown[i] > 0) {
      show(online.sonotaTimeLabel[i], true);
      show(online.sonotaCover[i], true);
    }
  }
}

void GameScene::chgNoDateBtnImg() {
  // Only while the other-items tab is showing.
  if (online.sonotaItem[0] == nullptr || !online.sonotaItem[0]->isVisible()) return;
  for (int i = 0; i <= 4; ++i) shopItemSonotaVisible(true, i);
}

namespace {

// The food pack goes through the buy window.
// With food at the cap the pack would charge and give nothing: the tap does nothing, as on a
// sold item.
void tapFoodPack(GameScene& g) {
  if (g.shop.shopButtonsBlocked() || g.feeding.esaCnt >= kMaxFood) return;
  g.flags.tapLock = true;
  g.shop.closeShopMenu();
  g.shop.openBuyWin(static_cast<int>(ShopKind::Sonota), 0);
  g.sound.soundPlay(asset::kSoundButton);
  g.flags.tapLock = false;
}

// Items 1..4 (the flyers and the food tweet) are refused while their cooldown runs, and
// while no server date is known (an item that showed when the date was lost stays on
// screen under its unavailable picture). Otherwise the shop makes way for the confirmation
// window with the reward's three lines.
struct Reward {
  const char* lines[3];
};
constexpr Reward kRewards[4] = {
    {{"チラシを見て、５分間来客", "スピードをアップさせますか？", "（次回使用は３時間後）"}},
    {{"チラシを見て、５分間レアねこの", "発生率をアップさせますか？", "（次回使用は５時間後）"}},
    {{"チラシを見て経験値を", "ゲットしますか？", "（次回使用は２４時間後）"}},
    {{"ツイートしてエサ１０個を", "ゲットしますか？", "（次回使用は２４時間後）"}},
};

bool rewardRefused(const GameScene& g, size_t item) {
  return g.shop.shopButtonsBlocked() || g.online.noDateFlg ||
         (g.online.sonotaCover[item] != nullptr && g.online.sonotaCover[item]->isVisible());
}

// Item 1..4 asks for the reward of kind item - 1.
void askReward(GameScene& g, size_t item) {
  NEKO_ASSERT(item >= 1 && item <= 4, "the rewards are items 1..4");
  if (rewardRefused(g, item)) return;
  g.flags.tapLock = true;
  g.online.sonotaKind = static_cast<int>(item) - 1;
  g.shop.closeShopMenu();  // the mask and windowOpen stay as the shop left them
  const Reward& reward = kRewards[item - 1];
  for (size_t i = 0; i < g.online.dougaText.size(); ++i)
    g.online.dougaText[i]->setString(reward.lines[i]);
  g.openDougaWin();
  g.sound.soundPlay(asset::kSoundButton);
  g.flags.tapLock = false;
}

// The review offer: the store page opens, a present is owed (paid by the next date answer)
// and the item is gone for good.
void tapReview(GameScene& g) {
  if (g.shop.shopButtonsBlocked()) return;
  g.flags.tapLock = true;
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(key::kReview, 1);
  store.setIntegerForKey(key::kPresent, 1);
  (void)store.flush();  // a failure is logged; the store keeps the values
  g.online.reviewDone = 1;

  NativeLauncher::openURL(CommonItem::sharedCommonItem().storeUrl);

  g.shop.closeShopMenu();
  g.menuWindow.backToBoardFromMenu();
  g.sound.soundPlay(asset::kSoundButton);
  g.flags.tapLock = false;
}

}  // namespace

void GameScene::tapSonotaItem(int item) {
  switch (item) {
    case 0: tapFoodPack(*this); break;
    case 1:
    case 2:
    case 3:
    case 4: askReward(*this, static_cast<size_t>(item)); break;
    case 5: tapReview(*this); break;
    default: engine::logLine("game", "tapSonotaItem: no other item " + std::to_string(item));
  }
}

}  // namespace neko
