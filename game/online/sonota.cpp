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
#include "game/items/feeding.h"
#include "game/online/native_launcher.h"
#include "game/online/online.h"
#include "game/online/rewards.h"
#include "game/progress/menu_window.h"
#include "game/progress/shop.h"
#include "game/progress/shop_layout.h"
#include "game/progress/shop_tabs.h"
#include "game/progress/sound.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/label_edges.h"
#include "game/scene/scene_flags.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr int kItems = 6;
constexpr engine::Vec2 kMiddleRight{1, 0.5f};

std::string indexed(const char* member, size_t i) {
  return std::string(member) + "[" + std::to_string(i) + "]";
}

}  // namespace

void Rewards::makeSonotaItems() {
  if (c_.shop.shopWin == nullptr) return;
  const std::string stage = std::to_string(c_.stageNo);

  std::vector<std::unique_ptr<engine::Menu>> menus;
  std::vector<engine::Size> sizes;
  for (size_t i = 0; i < sonotaItem.size(); ++i) {
    const std::string picture = "back/Menu/Shop/Sonota/Sonota" + stage + std::to_string(i) + ".png";
    const int item = static_cast<int>(i);
    menus.push_back(oneButtonMenu(
        picture, picture, [this, item](engine::Node*) { tapSonotaItem(item); },
        "tapSonota" + std::to_string(i + 1), {}, indexed("sonotaItem", i)));
    sizes.push_back(menus.back()->getChildren().at(0)->getContentSize());
  }
  const std::vector<engine::Vec2> places = shopCardPositions(
      c_.shop.shopWin->getPosition(), c_.shop.shopWin->getContentSize(), sizes, true);

  for (size_t i = 0; i < sonotaItem.size(); ++i) {
    const engine::Vec2 at = places[i];
    menus[i]->getChildren().at(0)->setPosition(at);
    sonotaItem[i] = c_.scene.addChild(std::move(menus[i]), z::kShopCard);
    if (i < 1 || i > 4) continue;

    auto label = engine::Label::createWithTTF("", asset::kFont, 13);
    label->setTextColor(engine::Color3B::red());
    label->setOutline(edge::kSmall);
    label->setAnchorPoint(kMiddleRight);
    label->setPosition(at.x + sizes[i].width / 2 - 25, at.y - 18);
    label->setVisible(false);
    label->setName(indexed("sonotaTimeLabel", i));
    sonotaTimeLabel[i] = c_.scene.addChild(std::move(label), z::kSonotaTime);

    auto cover = hiddenSprite(engine::Sprite::create("back/Menu/Shop/Sonota/Mask.png"), at,
                              indexed("sonotaCover", i));
    sonotaCover[i] = c_.scene.addChild(std::move(cover), z::kSonotaCover);

    auto ng = hiddenSprite(
        engine::Sprite::create("back/Menu/Shop/Sonota/Sonota0" + std::to_string(i) + "_NG.png"), at,
        indexed("sonotaNg", i));
    sonotaNg[i] = c_.scene.addChild(std::move(ng), z::kSonotaNg);
  }
}

void Rewards::shopItemSonotaVisible(bool visible, int index) {
  if (index < 0 || index >= kItems) return;
  const auto i = static_cast<size_t>(index);
  const bool timed = index >= 1 && index <= 4;

  if (!visible) {
    show(sonotaItem[i], false);
    if (timed) {
      show(sonotaNg[i], false);
      show(sonotaTimeLabel[i], false);
      show(sonotaCover[i], false);
    }
    return;
  }

  // Showing never hides a cover or a countdown: they go with the item, or when the
  // cooldown ends. An item that showed when the date was lost stays under its unavailable
  // picture.
  if (index == 5) {
    if (c_.online.reviewDone == 0) show(sonotaItem[i], true);
    return;
  }
  if (timed && c_.online.noDateFlg) {
    show(sonotaNg[i], true);
    return;
  }
  show(sonotaItem[i], true);
  if (timed) {
    // The date is known again: the unavailable picture must not stay over a ready item.
    show(sonotaNg[i], false);
    const double cooldown[5] = {0, c_.online.insentD1Sec, c_.online.insentD2Sec,
                                c_.online.insentD3Sec, c_.online.insentT1Sec};
    if (cooldown[i] > 0) {
      show(sonotaTimeLabel[i], true);
      show(sonotaCover[i], true);
    }
  }
}

void Rewards::endCooldown(size_t item) {
  show(sonotaTimeLabel[item], false);
  show(sonotaCover[item], false);
}

void Rewards::chgNoDateBtnImg() {
  // Only while the other-items tab is showing.
  if (sonotaItem[0] == nullptr || !sonotaItem[0]->isVisible()) return;
  for (int i = 0; i <= 4; ++i) shopItemSonotaVisible(true, i);
}

// The food pack goes through the buy window.
// With food at the cap the pack would charge and give nothing: the tap does nothing, as on a
// sold item.
void Rewards::tapFoodPack() {
  if (c_.shop.shopButtonsBlocked() || c_.feeding.esaCnt >= kMaxFood) return;
  c_.flags.tapLock = true;
  c_.shop.closeShopMenu();
  c_.shop.openBuyWin(static_cast<int>(ShopKind::Sonota), 0);
  c_.sound.soundPlay(asset::kSoundButton);
  c_.flags.tapLock = false;
}

namespace {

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

}  // namespace

bool Rewards::rewardRefused(size_t item) const {
  return c_.shop.shopButtonsBlocked() || c_.online.noDateFlg ||
         (sonotaCover[item] != nullptr && sonotaCover[item]->isVisible());
}

// Item 1..4 asks for the reward of kind item - 1.
void Rewards::askReward(size_t item) {
  NEKO_ASSERT(item >= 1 && item <= 4, "the rewards are items 1..4");
  if (rewardRefused(item)) return;
  c_.flags.tapLock = true;
  sonotaKind = static_cast<int>(item) - 1;
  c_.shop.closeShopMenu();  // the mask and windowOpen stay as the shop left them
  const Reward& reward = kRewards[item - 1];
  for (size_t i = 0; i < dougaText.size(); ++i) dougaText[i]->setString(reward.lines[i]);
  openDougaWin();
  c_.sound.soundPlay(asset::kSoundButton);
  c_.flags.tapLock = false;
}

// The review offer: the store page opens, a present is owed (paid by the next date answer)
// and the item is gone for good.
void Rewards::tapReview() {
  if (c_.shop.shopButtonsBlocked()) return;
  c_.flags.tapLock = true;
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  store.setIntegerForKey(key::kReview, 1);
  store.setIntegerForKey(key::kPresent, 1);
  (void)store.flush();  // a failure is logged; the store keeps the values
  c_.online.reviewDone = 1;

  NativeLauncher::openURL(CommonItem::sharedCommonItem().storeUrl);

  c_.shop.closeShopMenu();
  c_.menuWindow.backToBoardFromMenu();
  c_.sound.soundPlay(asset::kSoundButton);
  c_.flags.tapLock = false;
}

void Rewards::tapSonotaItem(int item) {
  switch (item) {
    case 0: tapFoodPack(); break;
    case 1:
    case 2:
    case 3:
    case 4: askReward(static_cast<size_t>(item)); break;
    case 5: tapReview(); break;
    default: engine::logLine("game", "tapSonotaItem: no other item " + std::to_string(item));
  }
}

}  // namespace neko
