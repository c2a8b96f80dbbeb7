// The scene's fixed nodes: backgrounds, gates, the bottom bar with the HUD, the mask and the
// reception. Positions that depend on pictures take the sizes from the files.
#include <algorithm>
#include <string>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/store.h"
#include "game/data/assets.h"
#include "game/data/common_item.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/label_edges.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr float kHudFontSize = 18;
constexpr engine::Vec2 kMiddleLeft{0, 0.5f};
constexpr engine::Vec2 kMiddleRight{1, 0.5f};
constexpr engine::Vec2 kMiddleTop{0.5f, 1};
constexpr engine::Vec2 kMiddleBottom{0.5f, 0};

std::unique_ptr<engine::Label> hudLabel(const std::string& text, engine::Vec2 anchor) {
  std::unique_ptr<engine::Label> label =
      engine::Label::createWithTTF(text, asset::kFont, kHudFontSize);
  label->setTextColor(engine::Color3B::white());
  label->setOutline(edge::kText);
  label->setAnchorPoint(anchor);
  return label;
}

std::unique_ptr<engine::Sprite> sprite(const std::string& file, engine::Vec2 anchor,
                                       engine::Vec2 position) {
  std::unique_ptr<engine::Sprite> s = engine::Sprite::create(file);
  s->setAnchorPoint(anchor);
  s->setPosition(position);
  return s;
}

}  // namespace

void GameScene::makeBackground() {
  const float w = visibleSize.width;
  const float h = visibleSize.height;

  auto mask = sprite("back/mask.png", {0.5f, 0.5f}, {w / 2, h / 2});
  mask->setVisible(false);
  mask->setName("winMask");
  winMask = addChild(std::move(mask), z::kWinMask);

  addChild(sprite("back/gBack1.png", kMiddleTop, {w / 2, h + 115}), z::kSky);
  addChild(sprite("back/gBack2.png", kMiddleTop, {w / 2, gridTop - 25}), z::kWalls);
  addChild(sprite("back/Game1.png", kMiddleBottom, {w / 2, gridTop - 560}), z::kBoard);

  const float gateY = gridTop - 560 + 40 + 18;
  addChild(sprite("back/Gate.png", kMiddleBottom, {gridLeft + 20 + 2.5f, gateY}), z::kGate);
  addChild(sprite("back/Gate.png", kMiddleBottom, {gridLeft + 440 - 20 - 2.5f, gateY}), z::kGate);

  auto bar = engine::Sprite::create("back/Menu/MenuBack.png");
  bar->setPosition(w / 2, bottomMargin + bar->getContentSize().height / 2);
  bar->setName("menuBack");
  menuBack = addChild(std::move(bar), z::kMenuBar);
}

void GameScene::makeHud() {
  engine::KeyValueStore& store = engine::Director::getInstance().store();
  const float w = visibleSize.width;
  const float barY = menuBack->getPositionY();
  const engine::Size barSize = menuBack->getContentSize();

  // 1. The menu button.
  auto item = engine::MenuItemImage::create(
      "back/ButtonMenu.png", "back/ButtonMenu_Push.png", [this](engine::Node* s) { tapMenu(s); },
      "tapMenu");
  item->setPosition(item->getContentSize().width / 2 + 15, barY);
  const engine::Vec2 itemPos = item->getPosition();
  const float itemW = item->getContentSize().width;
  menuBtnMenu = addChild(oneButtonMenu(std::move(item), "menuBtnMenu"), z::kHud);
  menuBtnMenu->setVisible(true);  // the bar's button shows from the start, unlike a window's

  // 2. The full-stomach button (touches reach it through the scene's handlers).
  auto manpuku = engine::Sprite::create(asset::kButtonManpuku);
  manpuku->setPosition(itemPos.x + itemW / 2 + 15 + manpuku->getContentSize().width / 2, barY);
  manpuku->setName("manpukuBtn");
  manpukuBtn = addChild(std::move(manpuku), z::kHud);

  // 3. The column of texts to the right of it.
  const float x = manpukuBtn->getPositionX() + manpukuBtn->getContentSize().width / 2 + 15;
  constexpr float kGap = 8;

  // 4.-6. Money.
  auto moneyCaption = hudLabel("所持金", kMiddleLeft);
  moneyCaption->setPosition(
      x, barY + barSize.height / 2 - 15 - moneyCaption->getContentSize().height / 2);
  const engine::Label* moneyCap = addChild(std::move(moneyCaption), z::kHud);
  const float moneyY = moneyCap->getPositionY();

  auto yen = hudLabel("円", kMiddleRight);
  yen->setPosition(w - 15, moneyY);
  const engine::Label* yenLabel = addChild(std::move(yen), z::kHud);

  money = store.getIntegerForKey("MONEY", 0);
  auto moneyText = hudLabel(CommonItem::formatNumber(money), kMiddleRight);
  moneyText->setPosition(yenLabel->getPositionX() - yenLabel->getContentSize().width - 15, moneyY);
  moneyText->setName("moneyLabel");
  moneyLabel = addChild(std::move(moneyText), z::kHud);

  // 7.-8. Reputation level.
  auto levelCaption = hudLabel("評判レベル", kMiddleLeft);
  levelCaption->setPosition(x, moneyY - moneyCap->getContentSize().height / 2 - kGap -
                                   levelCaption->getContentSize().height / 2);
  const engine::Label* levelCap = addChild(std::move(levelCaption), z::kHud);
  const float levelY = levelCap->getPositionY();

  auto levelText = hudLabel(std::to_string(hyobanLevel), kMiddleRight);
  levelText->setPosition(levelCap->getContentSize().width + x + 23, levelY);
  levelText->setName("levelLabel");
  levelLabel = addChild(std::move(levelText), z::kHud);

  // 9.-10. The EXP bar: a frame and the fill, scaled to the share of the level done.
  auto frame = engine::Sprite::create("back/Bar1.png");
  frame->setAnchorPoint(kMiddleLeft);
  frame->setPosition(x, levelY - levelCap->getContentSize().height / 2 - kGap -
                            frame->getContentSize().height / 2);
  frame->setName("expBarFrame");
  expBarFrame = addChild(std::move(frame), z::kHud);

  // EXP is brought into range as the level is: a negative or huge saved value would make the
  // bar's scale absurd and the next level unreachable.
  expPoint = static_cast<float>(std::clamp(store.getIntegerForKey("EXP", 0), 0, kMaxLoadedExp));
  auto bar = engine::Sprite::create("back/Bar2.png");
  bar->setAnchorPoint(kMiddleLeft);
  bar->setPosition(expBarFrame->getPositionX() + 3, expBarFrame->getPositionY());
  bar->setScale(expRatio(), 1);
  bar->setName("expBar");
  expBar = addChild(std::move(bar), z::kExpBarFill);

  // 11.-13. Food: count, "×" and the icon, right-aligned on the level's line.
  esaCnt = std::max(store.getIntegerForKey("ESA", 0), 0);  // a count, never below none
  auto esaText = hudLabel(std::to_string(esaCnt), kMiddleRight);
  esaText->setPosition(w - 15, levelY);
  esaText->setName("esaLabel");
  esaLabel = addChild(std::move(esaText), z::kHud);

  auto times = hudLabel("×", kMiddleRight);
  times->setPosition(w - 38, levelY);
  const engine::Label* timesLabel = addChild(std::move(times), z::kHud);

  auto icon = engine::Sprite::create("back/Esa1.png");
  icon->setPosition(timesLabel->getPositionX() - timesLabel->getContentSize().width / 2 - 15 -
                        icon->getContentSize().width / 2,
                    levelY);
  addChild(std::move(icon), z::kHud);
}

void GameScene::makeUketuke() {
  setUketukePos();
  const Cell cell = uketukeCell[static_cast<size_t>(stageNo) % uketukeCell.size()];
  auto reception = engine::Sprite::create("Neko/Uketuke.png");
  reception->setAnchorPoint({0, 0});
  reception->setPosition(getPosLeftBottom(cell[0], cell[1]));
  reception->setName("uketukeSprite");
  uketukeSprite = addChild(std::move(reception), z::kReception);
}

}  // namespace neko
