// The encyclopedia: its nodes at creation, the pages with discovered and undiscovered kinds,
// the arrows at the first and last page, opening from the menu and closing back to it, and
// the guards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "game/scene/draw_order.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

// Every kind undiscovered except these.
std::map<std::string, engine::StoreValue> discovered(const std::vector<int>& kinds) {
  // The zeros go in first so that the second loop can overwrite them: discovered({0, 2}) holds an
  // entry for each kind, with NEKOON0 and NEKOON2 at 1 and the rest at 0.
  std::map<std::string, engine::StoreValue> save;
  for (int k = 0; k < neko::kNekoKinds; ++k) save["NEKOON" + std::to_string(k)] = 0;
  for (int k : kinds) save["NEKOON" + std::to_string(k)] = 1;
  return save;
}

// The five nodes that make up one entry, for i from 0 to 5. Both visibility helpers below loop
// over this list, so a node added to an entry is checked only once it is listed here.
std::vector<engine::Node*> entryNodes(const GameScene& g, size_t i) {
  return {g.catWindows.zukanWaku[i], g.catWindows.zukanRarePict[i], g.catWindows.zukanNekoPict[i],
          g.catWindows.zukanNameLabel[i], g.catWindows.zukanRareLabel[i]};
}

bool entryShown(const GameScene& g, size_t i) {
  for (engine::Node* n : entryNodes(g, i)) {
    if (!n->isVisible()) return false;
  }
  return true;
}

// This is not the negation of entryShown: an entry with some nodes visible and some hidden fails
// both, so a half-drawn entry cannot pass as either.
bool entryHidden(const GameScene& g, size_t i) {
  for (engine::Node* n : entryNodes(g, i)) {
    if (n->isVisible()) return false;
  }
  return true;
}

bool bookHidden(const GameScene& g) {
  for (size_t i = 0; i < 6; ++i) {
    if (!entryHidden(g, i)) return false;
  }
  return !g.catWindows.zukanWin->isVisible() && !g.catWindows.zukanPageLabel->isVisible() &&
         !g.catWindows.zukanPrevMenu->isVisible() && !g.catWindows.zukanNextMenu->isVisible() &&
         !g.catWindows.zukanCloseMenu->isVisible();
}

TEST_F(Windows, EncyclopediaIsBuiltHiddenAtItsPlaces) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(bookHidden(*g));
  EXPECT_EQ(g->catWindows.zukanPage, 1);
  // Six entries to a page and 20 kinds give three full pages and a fourth with the last two.
  EXPECT_EQ(g->catWindows.zukanMaxPage, 4);
  EXPECT_EQ(g->catWindows.zukanPageText, " / 4");
  // The label still reads 0 although zukanPage is already 1, because the number is put in front of
  // zukanPageText only when a page is drawn.
  EXPECT_EQ(g->catWindows.zukanPageLabel->getString(), "0 / 4");

  const float w = g->geometry.visibleSize.width;
  const engine::Vec2 at = g->catWindows.zukanWin->getPosition();
  const engine::Size size = g->catWindows.zukanWin->getContentSize();
  // A window without a size would collapse the offsets below, so the test stops here rather than
  // compare meaningless places.
  ASSERT_GT(size.width, 0);
  EXPECT_EQ(at, engine::Vec2(w / 2, g->geometry.winCenterY));
  EXPECT_EQ(g->catWindows.zukanWin->getLocalZOrder(), neko::z::kZukanWin);

  // Centre of the top row, 135 below the window's upper edge. With a window centre at y 400 and a
  // height of 600 this is 565, and the rows below lie at 449.5 and 334.
  const float row0 = at.y + size.height / 2 - 80 - 55;
  for (size_t i = 0; i < 6; ++i) {
    // Even entries form the left column and odd ones the right, each moved 20 towards the middle:
    // a 400 wide window centred at x 200 has its columns at 120 and 280.
    const float x = i % 2 == 0 ? at.x - size.width / 4 + 20 : at.x + size.width / 4 - 20;
    // The integer division has to happen before the cast: it turns entries 0 to 5 into rows 0, 0,
    // 1, 1, 2, 2, where a float division would put odd entries half a row lower.
    const float y = row0 - 115.5f * static_cast<float>(i / 2);
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(g->catWindows.zukanWaku[i]->getPosition(), engine::Vec2(x, y));
    EXPECT_EQ(g->catWindows.zukanRarePict[i]->getPosition(), engine::Vec2(x - 43, y));
    // Both pictures share one point, so only their z orders, checked below, settle which one
    // covers the other.
    EXPECT_EQ(g->catWindows.zukanNekoPict[i]->getPosition(), engine::Vec2(x - 43, y));
    EXPECT_EQ(g->catWindows.zukanNameLabel[i]->getPosition(), engine::Vec2(x - 5, y + 20));
    EXPECT_EQ(g->catWindows.zukanRareLabel[i]->getPosition(), engine::Vec2(x - 5, y - 20));
    // Anchored at its left edge, a name starts at the same x whatever its length.
    EXPECT_EQ(g->catWindows.zukanNameLabel[i]->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(g->catWindows.zukanWaku[i]->getLocalZOrder(), neko::z::kZukanFrame);
    EXPECT_EQ(g->catWindows.zukanRarePict[i]->getLocalZOrder(), neko::z::kZukanPart);
    EXPECT_EQ(g->catWindows.zukanNekoPict[i]->getLocalZOrder(), neko::z::kZukanNekoPict);
    EXPECT_EQ(g->catWindows.zukanNameLabel[i]->getLocalZOrder(), neko::z::kZukanPart);
  }

  const engine::Node* close = button(g->catWindows.zukanCloseMenu);
  const engine::Size closeSize = close->getContentSize();
  // The close button is the reference for the bottom row: the arrows and the page label are placed
  // from its size and height.
  const float closeY = at.y - size.height / 2 + 150 - 8;
  EXPECT_EQ(close->getPosition(), engine::Vec2(w / 2, closeY));
  const engine::Node* prev = button(g->catWindows.zukanPrevMenu);
  const engine::Node* next = button(g->catWindows.zukanNextMenu);
  // Half of each width is added so that the gap of 30 lies between the edges, not the centres.
  // With a close button 100 wide and an arrow 40 wide, the centres are 50 + 30 + 20 = 100 apart.
  EXPECT_EQ(
      prev->getPosition(),
      engine::Vec2(w / 2 - closeSize.width / 2 - 30 - prev->getContentSize().width / 2, closeY));
  EXPECT_EQ(
      next->getPosition(),
      engine::Vec2(w / 2 + closeSize.width / 2 + 30 + next->getContentSize().width / 2, closeY));
  EXPECT_EQ(g->catWindows.zukanPageLabel->getPosition(),
            engine::Vec2(w / 2, closeY + closeSize.height / 2 + 15 +
                                    g->catWindows.zukanPageLabel->getContentSize().height / 2));
}

// Every page through the arrows: kinds 6(p-1) .. 6(p-1)+5, page 4 with kinds 18 and 19 only;
// the even kinds discovered, the odd ones not.
TEST_F(Windows, PagesShowDiscoveredAndUndiscoveredKinds) {
  GameScene* g = playQuiet(discovered({0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
  ASSERT_NE(g, nullptr);
  // The book is opened directly here, without the menu, so the test sets windowOpen itself.
  g->flags.windowOpen = true;
  g->catWindows.openZukanWin();
  run(kPopIn);

  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    // Opening has already drawn page 1, so the first tap belongs to the second round.
    if (page > 1) g->catWindows.tapZukanNext(nullptr);
    // The expected kinds are worked out from the loop's page, so after a missed page turn the
    // remaining checks would mean nothing.
    ASSERT_EQ(g->catWindows.zukanPage, page);
    EXPECT_EQ(g->catWindows.zukanPageLabel->getString(), std::to_string(page) + " / 4");
    const int filled = page == 4 ? 2 : 6;
    EXPECT_EQ(g->catWindows.zukanItemCnt, filled);
    for (int i = 0; i < 6; ++i) {
      const auto e = static_cast<size_t>(i);
      if (i >= filled) {
        EXPECT_TRUE(entryHidden(*g, e)) << "entry " << i;
        // On page 4 entries 2 to 5 would be kinds 20 to 23, which do not exist, so there is
        // nothing to compare beyond their being hidden.
        continue;
      }
      ASSERT_TRUE(entryShown(*g, e)) << "entry " << i;
      // Page 3, entry 4 is kind 6 * 2 + 4 = 16.
      const int k = 6 * (page - 1) + i;
      const auto kind = static_cast<size_t>(k);
      const std::string n = std::to_string(k);
      if (k % 2 == 0) {
        // The digit after the underscore tells discovered (1) from undiscovered (0), and the kind
        // follows without a separator: kind 16 discovered is Zukan_116.png.
        EXPECT_EQ(g->catWindows.zukanNekoPict[e]->getImageFile(),
                  "back/Zukan/Neko/Zukan_1" + n + ".png");
        EXPECT_EQ(g->catWindows.zukanRarePict[e]->getImageFile(),
                  "back/Zukan/rare" + std::to_string(g->cats.nekoRare[kind]) + ".png");
        EXPECT_EQ(g->catWindows.zukanNameLabel[e]->getString(), g->cats.nekoName[kind]);
        EXPECT_EQ(g->catWindows.zukanRareLabel[e]->getString(),
                  g->cats.getRareStr(g->cats.nekoRare[kind]));
        // Two empty strings would also compare equal above, so the name must have some text.
        EXPECT_FALSE(g->catWindows.zukanNameLabel[e]->getString().empty());
      } else {
        EXPECT_EQ(g->catWindows.zukanNekoPict[e]->getImageFile(),
                  "back/Zukan/Neko/Zukan_0" + n + ".png");
        // An undiscovered kind gets the rare1 picture whatever its own rarity is.
        EXPECT_EQ(g->catWindows.zukanRarePict[e]->getImageFile(), "back/Zukan/rare1.png");
        EXPECT_EQ(g->catWindows.zukanNameLabel[e]->getString(), "");
        EXPECT_EQ(g->catWindows.zukanRareLabel[e]->getString(), "");
      }
    }
  }
  // Back from page 4: all six entries again, with the texts of page 3.
  g->catWindows.tapZukanPrev(nullptr);
  EXPECT_EQ(g->catWindows.zukanItemCnt, 6);
  EXPECT_TRUE(entryShown(*g, 5));
  EXPECT_EQ(g->catWindows.zukanNameLabel[0]->getString(), g->cats.nekoName[12]);
  EXPECT_EQ(g->catWindows.zukanNameLabel[1]->getString(), "");
}

// A saved discovered flag other than 1 still names a picture that exists.
TEST_F(Windows, AnyNonZeroSavedFlagShowsTheDiscoveredPicture) {
  auto save = discovered({});
  save["NEKOON1"] = 2;
  GameScene* g = playQuiet(save);
  ASSERT_NE(g, nullptr);
  // Draws page 1 without opening the book; entry 1 there is kind 1.
  g->catWindows.chgZukanDisp(1);
  // The 1 before the kind is fixed for a discovered cat. Building the name from the saved value
  // would ask for Zukan_21.png instead.
  EXPECT_EQ(g->catWindows.zukanNekoPict[1]->getImageFile(), "back/Zukan/Neko/Zukan_11.png");
  EXPECT_EQ(g->catWindows.zukanNameLabel[1]->getString(), g->cats.nekoName[1]);
}

TEST_F(Windows, PrevOnTheFirstPageAndNextOnTheLastAreSilent) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  g->flags.windowOpen = true;
  g->catWindows.openZukanWin();
  run(kPopIn);
  // Taking the events drops those recorded so far, so the next check sees only what its own taps
  // cause.
  allEvents();

  g->catWindows.tapZukanPrev(nullptr);
  EXPECT_EQ(g->catWindows.zukanPage, 1);
  EXPECT_TRUE(soundPaths(allEvents()).empty());
  // An ignored tap must not leave tapLock set, since that flag blocks the book's buttons.
  EXPECT_FALSE(g->flags.tapLock);

  // No frames run between the taps, so a page turn may not hold back the next one either.
  for (int i = 0; i < 3; ++i) g->catWindows.tapZukanNext(nullptr);
  EXPECT_EQ(g->catWindows.zukanPage, 4);
  EXPECT_EQ(soundPaths(allEvents()), std::vector<std::string>(3, "sound/page.ogg"));

  g->catWindows.tapZukanNext(nullptr);
  EXPECT_EQ(g->catWindows.zukanPage, 4);
  EXPECT_EQ(g->catWindows.zukanPageLabel->getString(), "4 / 4");
  EXPECT_TRUE(soundPaths(allEvents()).empty());
  EXPECT_FALSE(g->flags.tapLock);
}

// From the menu to the encyclopedia and back: the mask stays, the menu pops in again and the
// book opens on page 1 the next time.
TEST_F(Windows, TheMenuOpensTheEncyclopediaAndItsCloseReturnsToTheMenu) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  openMenuNow();
  allEvents();

  g->catWindows.tapZukan(nullptr);
  EXPECT_FALSE(g->menuWindow.menuWin->isVisible());
  EXPECT_FALSE(g->menuWindow.menuZukanMenu->isVisible());
  // The book uses the mask the menu has put up, so it must not vanish between the two windows.
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_TRUE(g->catWindows.zukanWin->isVisible());
  // The window is visible at once but at scale 0, from which the pop-in grows it.
  EXPECT_FLOAT_EQ(g->catWindows.zukanWin->getScale(), 0);
  EXPECT_FALSE(g->catWindows.zukanCloseMenu->isVisible()) << "the buttons wait for the pop-in";
  EXPECT_EQ(g->catWindows.zukanPageLabel->getString(), "1 / 4");
  EXPECT_EQ(soundPaths(allEvents()), std::vector<std::string>{"sound/page.ogg"});
  run(kPopIn);
  EXPECT_FLOAT_EQ(g->catWindows.zukanWin->getScale(), 1);
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(entryShown(*g, i)) << i;
  EXPECT_TRUE(g->catWindows.zukanPageLabel->isVisible());
  EXPECT_TRUE(g->catWindows.zukanPrevMenu->isVisible());
  EXPECT_TRUE(g->catWindows.zukanNextMenu->isVisible());
  EXPECT_TRUE(g->catWindows.zukanCloseMenu->isVisible());

  // Leaves page 1 first; otherwise the checks for page 1 after closing would hold without any
  // reset.
  g->catWindows.tapZukanNext(nullptr);
  g->catWindows.tapZukanNext(nullptr);
  allEvents();
  g->catWindows.tapZukanClose(nullptr);
  EXPECT_TRUE(bookHidden(*g));
  // The page goes back to 1 on closing, not on the next opening.
  EXPECT_EQ(g->catWindows.zukanPage, 1);
  EXPECT_TRUE(g->flags.windowOpen) << "the menu is open again";
  EXPECT_TRUE(g->hud.winMask->isVisible());
  EXPECT_TRUE(g->menuWindow.menuWin->isVisible());
  EXPECT_EQ(soundPaths(allEvents()), std::vector<std::string>{"sound/Button.ogg"});
  run(kPopIn);
  EXPECT_TRUE(g->menuWindow.menuZukanMenu->isVisible());

  g->catWindows.tapZukan(nullptr);
  run(kPopIn);
  EXPECT_EQ(g->catWindows.zukanPage, 1);
  EXPECT_EQ(g->catWindows.zukanPageLabel->getString(), "1 / 4");
  // The expected name is the prefix 1 followed by kind 0, so kind 0 counts as discovered in this
  // game.
  EXPECT_EQ(g->catWindows.zukanNekoPict[0]->getImageFile(), "back/Zukan/Neko/Zukan_10.png");
}

// A close during the pop-in leaves nothing of the book on screen afterwards.
TEST_F(Windows, ClosingDuringThePopInLeavesTheBookHidden) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  g->flags.windowOpen = true;
  g->catWindows.openZukanWin();
  // Closes before a single frame has run, while the step that shows the buttons after the pop-in
  // is still to come.
  g->catWindows.closeZukanWin();
  // Runs the whole pop-in time, so that anything the opening left scheduled would show up in the
  // check.
  run(kPopIn);
  EXPECT_TRUE(bookHidden(*g));
}

// While a blocking flag is set the book's buttons do nothing and play nothing.
TEST_F(Windows, EncyclopediaButtonsWaitForBlockingFlags) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  openMenuNow();
  allEvents();

  // Pointers to members let one body try each flag on its own.
  for (bool neko::SceneFlags::*flag :
       {&neko::SceneFlags::newNekoWinOpen, &neko::SceneFlags::tapLock, &neko::SceneFlags::busyFlg,
        &neko::SceneFlags::dougaPlaying}) {
    g->flags.*flag = true;
    g->catWindows.tapZukan(nullptr);
    EXPECT_TRUE(g->menuWindow.menuWin->isVisible());
    EXPECT_FALSE(g->catWindows.zukanWin->isVisible());
    g->flags.*flag = false;

    g->catWindows.openZukanWin();
    run(kPopIn);
    // Page 2 has a neighbour on both sides. On page 1 Prev would do nothing even without a
    // blocking flag.
    g->catWindows.zukanPage = 2;
    g->flags.*flag = true;
    g->catWindows.tapZukanNext(nullptr);
    g->catWindows.tapZukanPrev(nullptr);
    // Next followed by Prev also ends on page 2 when both work; the sound check further down tells
    // that case apart.
    EXPECT_EQ(g->catWindows.zukanPage, 2);
    g->catWindows.tapZukanClose(nullptr);
    EXPECT_TRUE(g->catWindows.zukanWin->isVisible());
    // Covers the direct open and close calls as well: only the tap handlers play sounds.
    EXPECT_TRUE(soundPaths(allEvents()).empty());
    g->flags.*flag = false;
    // The next round expects the book hidden at its start.
    g->catWindows.closeZukanWin();
  }
}

}  // namespace
}  // namespace windows_test
