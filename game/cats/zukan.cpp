// The cat encyclopedia: all twenty kinds on four pages of six entries, opened from the menu
// window. A discovered kind shows its picture, star backdrop, name and star string; an
// undiscovered one its undiscovered picture on the one-star backdrop, without texts.
#include "game/cats/cat_windows.h"

#include <initializer_list>
#include <string>

#include "engine/core/armature.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "game/cats/cats.h"
#include "game/data/assets.h"
#include "game/progress/sound.h"
#include "game/progress/tour.h"
#include "game/progress/tutorial_steps.h"
#include "game/scene/draw_order.h"
#include "game/scene/game_scene.h"
#include "game/scene/geometry.h"
#include "game/scene/scene_flags.h"
#include "game/scene/window_parts.h"

namespace neko {

namespace {

// Entries per page, laid out as two columns by three rows. It is also the page stride: page p
// starts at kind 6 * (p - 1).
constexpr int kZukanEntries = 6;

// Builds a node name that mirrors the array element holding it, so entry 3 of zukanWaku is named
// "zukanWaku[3]".
std::string indexed(const char* member, int i) {
  return std::string(member) + "[" + std::to_string(i) + "]";
}

}  // namespace

// The five nodes of each of the first `count` entries: frame, backdrop, picture, name and
// star string.
void CatWindows::setEntriesVisible(int count, bool visible) {
  for (size_t e = 0; e < static_cast<size_t>(count) && e < zukanWaku.size(); ++e) {
    for (engine::Node* n :
         std::initializer_list<engine::Node*>{zukanWaku[e], zukanRarePict[e], zukanNekoPict[e],
                                              zukanNameLabel[e], zukanRareLabel[e]}) {
      n->setVisible(visible);
    }
  }
}

// The page label and the three buttons.
void CatWindows::setControlsVisible(bool visible) {
  for (engine::Node* n : std::initializer_list<engine::Node*>{zukanPageLabel, zukanPrevMenu,
                                                              zukanNextMenu, zukanCloseMenu}) {
    n->setVisible(visible);
  }
}

void CatWindows::makeZukanWin() {
  const float w = c_.geometry.visibleSize.width;

  auto win = hiddenSprite(engine::Sprite::create("back/Zukan/ZBack.png"),
                          {w / 2, c_.geometry.winCenterY}, "zukanWin");
  zukanWin = c_.scene.addChild(std::move(win), z::kZukanWin);
  const engine::Vec2 at = zukanWin->getPosition();
  const engine::Size size = zukanWin->getContentSize();

  const std::array<float, 2> columnX = sideBySideX(at.x, size.width);
  const float row0 = at.y + size.height / 2 - 80 - 55;
  const float rowY[3] = {row0, row0 - 115.5f, row0 - 231};
  for (int i = 0; i < kZukanEntries; ++i) {
    auto frame = hiddenSprite(engine::Sprite::create("back/Zukan/Waku.png"),
                              {columnX[i % 2], rowY[i / 2]}, indexed("zukanWaku", i));
    zukanWaku[static_cast<size_t>(i)] = c_.scene.addChild(std::move(frame), z::kZukanFrame);
    makeZukanItem(i);
  }
  zukanMaxPage = 4;
  zukanPageText = " / " + std::to_string(zukanMaxPage);
  zukanPage = 1;

  auto close = engine::MenuItemImage::create(asset::kButtonClose, asset::kButtonClosePush,
                                             NEKO_TAP(tapZukanClose));
  close->setPosition(w / 2, at.y - size.height / 2 + 150 - 8);
  const engine::Vec2 closeAt = close->getPosition();
  const engine::Size closeSize = close->getContentSize();
  zukanCloseMenu =
      c_.scene.addChild(oneButtonMenu(std::move(close), "zukanCloseMenu"), z::kZukanButton);

  auto page = engine::Label::createWithTTF("0" + zukanPageText, asset::kFont, 25);
  page->setTextColor(engine::Color3B::black());
  page->setPosition(w / 2,
                    closeAt.y + closeSize.height / 2 + 15 + page->getContentSize().height / 2);
  page->setVisible(false);
  page->setName("zukanPageLabel");
  zukanPageLabel = c_.scene.addChild(std::move(page), z::kZukanPart);

  auto prev = engine::MenuItemImage::create(
      "back/Zukan/ButtonBack.png", "back/Zukan/ButtonBack_Push.png", NEKO_TAP(tapZukanPrev));
  prev->setPosition(w / 2 - closeSize.width / 2 - 30 - prev->getContentSize().width / 2, closeAt.y);
  zukanPrevMenu =
      c_.scene.addChild(oneButtonMenu(std::move(prev), "zukanPrevMenu"), z::kZukanButton);

  auto next = engine::MenuItemImage::create(
      "back/Zukan/ButtonNext.png", "back/Zukan/ButtonNext_Push.png", NEKO_TAP(tapZukanNext));
  next->setPosition(w / 2 + closeSize.width / 2 + 30 + next->getContentSize().width / 2, closeAt.y);
  zukanNextMenu =
      c_.scene.addChild(oneButtonMenu(std::move(next), "zukanNextMenu"), z::kZukanButton);
}

void CatWindows::makeZukanItem(int i) {
  const auto e = static_cast<size_t>(i);
  const engine::Vec2 f = zukanWaku[e]->getPosition();

  auto rare = hiddenSprite(engine::Sprite::create(), {f.x - 43, f.y}, indexed("zukanRarePict", i));
  zukanRarePict[e] = c_.scene.addChild(std::move(rare), z::kZukanPart);

  auto neko = hiddenSprite(engine::Sprite::create(), {f.x - 43, f.y}, indexed("zukanNekoPict", i));
  zukanNekoPict[e] = c_.scene.addChild(std::move(neko), z::kZukanNekoPict);

  auto name = engine::Label::createWithTTF("", asset::kFont, 13);
  name->setTextColor(engine::Color3B::black());
  name->setAnchorPoint({0, 0.5f});
  name->setPosition(f.x - 5, f.y + 20);
  name->setVisible(false);
  name->setName(indexed("zukanNameLabel", i));
  zukanNameLabel[e] = c_.scene.addChild(std::move(name), z::kZukanPart);

  auto stars = engine::Label::createWithTTF("", asset::kFont, 13);
  stars->setTextColor(engine::Color3B::black());
  stars->setAnchorPoint({0, 0.5f});
  stars->setPosition(f.x - 5, f.y - 20);
  stars->setVisible(false);
  stars->setName(indexed("zukanRareLabel", i));
  zukanRareLabel[e] = c_.scene.addChild(std::move(stars), z::kZukanPart);
}

void CatWindows::chgZukanPage(int page) {
  zukanItemCnt = 0;
  for (int i = 0; i < kZukanEntries; ++i) {
    const int k = kZukanEntries * (page - 1) + i;
    if (k < 0 || k >= kNekoKinds) break;
    const auto e = static_cast<size_t>(i);
    const auto kind = static_cast<size_t>(k);
    zukanNameLabel[e]->setString("");
    zukanRareLabel[e]->setString("");
    // The picture's name carries the discovered flag as its first digit; any saved value
    // other than 0 counts as discovered, so the name is always one of the two forms.
    const int on = c_.cats.nekoOn[kind] != 0 ? 1 : 0;
    zukanNekoPict[e]->setTexture("back/Zukan/Neko/Zukan_" + std::to_string(on) + std::to_string(k) +
                                 ".png");
    if (on != 0) {
      zukanNameLabel[e]->setString(c_.cats.nekoName[kind]);
      zukanRareLabel[e]->setString(c_.cats.getRareStr(c_.cats.nekoRare[kind]));
      zukanRarePict[e]->setTexture(asset::kZukanRarePrefix +
                                   std::to_string(c_.cats.nekoRare[kind]) + ".png");
    } else {
      zukanRarePict[e]->setTexture("back/Zukan/rare1.png");
    }
    zukanItemCnt = i + 1;
  }
  zukanPageLabel->setString(std::to_string(page) + zukanPageText);
}

void CatWindows::chgZukanDisp(int page) {
  setEntriesVisible(kZukanEntries, false);
  chgZukanPage(page);
  setEntriesVisible(zukanItemCnt, true);
}

void CatWindows::openZukanWin() {
  zukanPage = 1;
  chgZukanPage(zukanPage);
  popInWindow(zukanWin, nullptr, [this] {
    setEntriesVisible(zukanItemCnt, true);
    setControlsVisible(true);
    // The tour pointed at the encyclopedia button; its arrow goes once the book is open.
    if (c_.flags.tutorialFlg && c_.tour.tutorialYajirusi != nullptr)
      c_.tour.tutorialYajirusi->setVisible(false);
  });
}

void CatWindows::closeZukanWin() {
  // A close during the pop-in must not show the entries afterwards.
  zukanWin->stopAllActions();
  zukanWin->setVisible(false);
  setEntriesVisible(kZukanEntries, false);
  setControlsVisible(false);
}

void CatWindows::tapZukan(engine::Node* /*sender*/) {
  // The tour takes this button only at its encyclopedia step.
  if (c_.flags.tutorialFlg && c_.tour.tutorialStep != tour::kZukanButton) {
    c_.tour.mainTutorial();
    return;
  }
  if (c_.flags.tapBlocked()) return;
  c_.flags.tapLock = true;
  c_.menuWindow.closeMenu();
  openZukanWin();
  c_.sound.soundPlay(asset::kSoundPage);
  c_.flags.tapLock = false;
}

void CatWindows::turnZukanPage(int step) {
  if (c_.flags.tapBlocked()) return;
  c_.flags.tapLock = true;
  // Before the first page and past the last there is nothing: no page, no sound.
  if (step < 0 ? zukanPage > 1 : zukanPage < zukanMaxPage) {
    zukanPage += step;
    chgZukanDisp(zukanPage);
    c_.sound.soundPlay(asset::kSoundPage);
  }
  c_.flags.tapLock = false;
}

void CatWindows::tapZukanPrev(engine::Node* /*sender*/) { turnZukanPage(-1); }

void CatWindows::tapZukanNext(engine::Node* /*sender*/) { turnZukanPage(1); }

void CatWindows::tapZukanClose(engine::Node* /*sender*/) {
  if (c_.flags.tapBlocked()) return;
  c_.flags.tapLock = true;
  closeZukanWin();
  c_.menuWindow.openMenu();  // back to the menu window, over the same mask
  zukanPage = 1;
  if (c_.flags.tutorialFlg) {
    // The tour's encyclopedia step is done: its next page opens 0.3 s later.
    c_.tour.tutorialNextPageIn(0.3);
  }
  c_.sound.soundPlay(asset::kSoundButton);
  c_.flags.tapLock = false;
}

}  // namespace neko
