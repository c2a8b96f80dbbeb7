// The cat encyclopedia: all twenty kinds on four pages of six entries, opened from the menu
// window. A discovered kind shows its picture, star backdrop, name and star string; an
// undiscovered one its undiscovered picture on the one-star backdrop, without texts.
#include <initializer_list>
#include <string>

#include "engine/core/armature.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "game/data/assets.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

constexpr int kZukanEntries = 6;

// The five nodes of encyclopedia entry e: frame, backdrop, picture, name and star string.
void setEntryVisible(GameScene& g, size_t e, bool visible) {
  for (engine::Node* n : std::initializer_list<engine::Node*>{
           g.cats.zukanWaku[e], g.cats.zukanRarePict[e], g.cats.zukanNekoPict[e],
           g.cats.zukanNameLabel[e], g.cats.zukanRareLabel[e]}) {
    n->setVisible(visible);
  }
}

std::string indexed(const char* member, int i) {
  return std::string(member) + "[" + std::to_string(i) + "]";
}

}  // namespace

void GameScene::makeZukanWin() {
  const float w = geometry.visibleSize.width;

  auto win = hiddenSprite(engine::Sprite::create("back/Zukan/ZBack.png"),
                          {w / 2, geometry.winCenterY}, "zukanWin");
  cats.zukanWin = addChild(std::move(win), z::kZukanWin);
  const engine::Vec2 at = cats.zukanWin->getPosition();
  const engine::Size size = cats.zukanWin->getContentSize();

  const std::array<float, 2> columnX = sideBySideX(at.x, size.width);
  const float row0 = at.y + size.height / 2 - 80 - 55;
  const float rowY[3] = {row0, row0 - 115.5f, row0 - 231};
  for (int i = 0; i < kZukanEntries; ++i) {
    auto frame = hiddenSprite(engine::Sprite::create("back/Zukan/Waku.png"),
                              {columnX[i % 2], rowY[i / 2]}, indexed("zukanWaku", i));
    cats.zukanWaku[static_cast<size_t>(i)] = addChild(std::move(frame), z::kZukanFrame);
    makeZukanItem(i);
  }
  cats.zukanMaxPage = 4;
  cats.zukanPageText = " / " + std::to_string(cats.zukanMaxPage);
  cats.zukanPage = 1;

  auto close = engine::MenuItemImage::create(asset::kButtonClose, asset::kButtonClosePush,
                                             NEKO_TAP(tapZukanClose));
  close->setPosition(w / 2, at.y - size.height / 2 + 150 - 8);
  const engine::Vec2 closeAt = close->getPosition();
  const engine::Size closeSize = close->getContentSize();
  cats.zukanCloseMenu =
      addChild(oneButtonMenu(std::move(close), "zukanCloseMenu"), z::kZukanButton);

  auto page = engine::Label::createWithTTF("0" + cats.zukanPageText, asset::kFont, 25);
  page->setTextColor(engine::Color3B::black());
  page->setPosition(w / 2,
                    closeAt.y + closeSize.height / 2 + 15 + page->getContentSize().height / 2);
  page->setVisible(false);
  page->setName("zukanPageLabel");
  cats.zukanPageLabel = addChild(std::move(page), z::kZukanPart);

  auto prev = engine::MenuItemImage::create(
      "back/Zukan/ButtonBack.png", "back/Zukan/ButtonBack_Push.png", NEKO_TAP(tapZukanPrev));
  prev->setPosition(w / 2 - closeSize.width / 2 - 30 - prev->getContentSize().width / 2, closeAt.y);
  cats.zukanPrevMenu = addChild(oneButtonMenu(std::move(prev), "zukanPrevMenu"), z::kZukanButton);

  auto next = engine::MenuItemImage::create(
      "back/Zukan/ButtonNext.png", "back/Zukan/ButtonNext_Push.png", NEKO_TAP(tapZukanNext));
  next->setPosition(w / 2 + closeSize.width / 2 + 30 + next->getContentSize().width / 2, closeAt.y);
  cats.zukanNextMenu = addChild(oneButtonMenu(std::move(next), "zukanNextMenu"), z::kZukanButton);
}

void GameScene::makeZukanItem(int i) {
  const auto e = static_cast<size_t>(i);
  const engine::Vec2 f = cats.zukanWaku[e]->getPosition();

  auto rare = hiddenSprite(engine::Sprite::create(), {f.x - 43, f.y}, indexed("zukanRarePict", i));
  cats.zukanRarePict[e] = addChild(std::move(rare), z::kZukanPart);

  auto neko = hiddenSprite(engine::Sprite::create(), {f.x - 43, f.y}, indexed("zukanNekoPict", i));
  cats.zukanNekoPict[e] = addChild(std::move(neko), z::kZukanNekoPict);

  auto name = engine::Label::createWithTTF("", asset::kFont, 13);
  name->setTextColor(engine::Color3B::black());
  name->setAnchorPoint({0, 0.5f});
  name->setPosition(f.x - 5, f.y + 20);
  name->setVisible(false);
  name->setName(indexed("zukanNameLabel", i));
  cats.zukanNameLabel[e] = addChild(std::move(name), z::kZukanPart);

  auto stars = engine::Label::createWithTTF("", asset::kFont, 13);
  stars->setTextColor(engine::Color3B::black());
  stars->setAnchorPoint({0, 0.5f});
  stars->setPosition(f.x - 5, f.y - 20);
  stars->setVisible(false);
  stars->setName(indexed("zukanRareLabel", i));
  cats.zukanRareLabel[e] = addChild(std::move(stars), z::kZukanPart);
}

void GameScene::chgZukanPage(int page) {
  cats.zukanItemCnt = 0;
  for (int i = 0; i < kZukanEntries; ++i) {
    const int k = kZukanEntries * (page - 1) + i;
    if (k < 0 || k >= kNekoKinds) break;
    const auto e = static_cast<size_t>(i);
    const auto kind = static_cast<size_t>(k);
    cats.zukanNameLabel[e]->setString("");
    cats.zukanRareLabel[e]->setString("");
    // The picture's name carries the discovered flag as its first digit; any saved value
    // other than 0 counts as discovered, so the name is always one of the two forms.
    const int on = cats.nekoOn[kind] != 0 ? 1 : 0;
    cats.zukanNekoPict[e]->setTexture("back/Zukan/Neko/Zukan_" + std::to_string(on) +
                                      std::to_string(k) + ".png");
    if (on != 0) {
      cats.zukanNameLabel[e]->setString(cats.nekoName[kind]);
      cats.zukanRareLabel[e]->setString(getRareStr(cats.nekoRare[kind]));
      cats.zukanRarePict[e]->setTexture(asset::kZukanRarePrefix +
                                        std::to_string(cats.nekoRare[kind]) + ".png");
    } else {
      cats.zukanRarePict[e]->setTexture("back/Zukan/rare1.png");
    }
    cats.zukanItemCnt = i + 1;
  }
  cats.zukanPageLabel->setString(std::to_string(page) + cats.zukanPageText);
}

void GameScene::chgZukanDisp(int page) {
  for (int i = 0; i < kZukanEntries; ++i) {
    const auto e = static_cast<size_t>(i);
    setEntryVisible(*this, e, false);
  }
  chgZukanPage(page);
  for (int i = 0; i < cats.zukanItemCnt; ++i) {
    const auto e = static_cast<size_t>(i);
    setEntryVisible(*this, e, true);
  }
}

void GameScene::openZukanWin() {
  cats.zukanPage = 1;
  chgZukanPage(cats.zukanPage);
  popInWindow(cats.zukanWin, nullptr, [this] {
    for (int i = 0; i < cats.zukanItemCnt; ++i) {
      const auto e = static_cast<size_t>(i);
      setEntryVisible(*this, e, true);
    }
    cats.zukanPageLabel->setVisible(true);
    cats.zukanPrevMenu->setVisible(true);
    cats.zukanNextMenu->setVisible(true);
    cats.zukanCloseMenu->setVisible(true);
    // The tour pointed at the encyclopedia button; its arrow goes once the book is open.
    if (flags.tutorialFlg && tour.tutorialYajirusi != nullptr)
      tour.tutorialYajirusi->setVisible(false);
  });
}

void GameScene::closeZukanWin() {
  // A close during the pop-in must not show the entries afterwards.
  cats.zukanWin->stopAllActions();
  cats.zukanWin->setVisible(false);
  for (int i = 0; i < kZukanEntries; ++i) {
    const auto e = static_cast<size_t>(i);
    setEntryVisible(*this, e, false);
  }
  cats.zukanPageLabel->setVisible(false);
  cats.zukanPrevMenu->setVisible(false);
  cats.zukanNextMenu->setVisible(false);
  cats.zukanCloseMenu->setVisible(false);
}

void GameScene::tapZukan(engine::Node* /*sender*/) {
  // The tour takes this button only at its encyclopedia step.
  if (flags.tutorialFlg && tour.tutorialStep != tour::kZukanButton) {
    tour.mainTutorial();
    return;
  }
  if (flags.tapBlocked()) return;
  flags.tapLock = true;
  menuWindow.closeMenu();
  openZukanWin();
  sound.soundPlay(asset::kSoundPage);
  flags.tapLock = false;
}

void GameScene::tapZukanPrev(engine::Node* /*sender*/) {
  if (flags.tapBlocked()) return;
  flags.tapLock = true;
  if (cats.zukanPage > 1) {
    cats.zukanPage -= 1;
    chgZukanDisp(cats.zukanPage);
    sound.soundPlay(asset::kSoundPage);
  }
  flags.tapLock = false;
}

void GameScene::tapZukanNext(engine::Node* /*sender*/) {
  if (flags.tapBlocked()) return;
  flags.tapLock = true;
  if (cats.zukanPage < cats.zukanMaxPage) {
    cats.zukanPage += 1;
    chgZukanDisp(cats.zukanPage);
    sound.soundPlay(asset::kSoundPage);
  }
  flags.tapLock = false;
}

void GameScene::tapZukanClose(engine::Node* /*sender*/) {
  if (flags.tapBlocked()) return;
  flags.tapLock = true;
  closeZukanWin();
  menuWindow.openMenu();  // back to the menu window, over the same mask
  cats.zukanPage = 1;
  if (flags.tutorialFlg) {
    // The tour's encyclopedia step is done: its next page opens 0.3 s later.
    tour.tutorialNextPageIn(0.3);
  }
  sound.soundPlay(asset::kSoundButton);
  flags.tapLock = false;
}

}  // namespace neko
