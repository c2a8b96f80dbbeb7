// Labels over the real asset pack and font: each label, showing the longest texts it can
// show, stays inside the picture it stands on and clear of its neighbours (the names beside
// the portraits in the encyclopedia, the money between its caption and "円", the level-up
// values in their columns, the countdowns on the shop's cards).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/armature.h"
#include "engine/core/director.h"
#include "engine/core/font_cache.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/services/files.h"
#include "engine/services/image.h"
#include "game/data/common_item.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

using engine::Rect;

// Room left between a text and what it must not touch, in points.
constexpr float kGap = 2;
// Between an encyclopedia entry's portrait and its name and stars.
constexpr float kPortraitGap = 4;

// Prints the box as min x, min y .. max x, max y, so a failed expectation shows by how many points
// a text overshoots.
std::string describe(const Rect& r) {
  return "[" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + " .. " +
         std::to_string(r.maxX()) + ", " + std::to_string(r.maxY()) + "]";
}

// The checks compare scene coordinates, because a label, its window and a button may hang from
// different parents, whose local boxes could not be compared.
Rect box(const engine::Node* n) { return n->getBoundingBoxInScene(); }

// The margin shrinks `out` on all four sides, and touching the shrunken edge still counts as
// inside. With `out` spanning 0 to 100 and a margin of 20, `in` has to lie within 20 to 80 on that
// axis.
bool inside(const Rect& in, const Rect& out, float margin) {
  return in.minX() >= out.minX() + margin && in.maxX() <= out.maxX() - margin &&
         in.minY() >= out.minY() + margin && in.maxY() <= out.maxY() - margin;
}

// One clear axis is enough: texts that share rows pass if their columns are apart, and the other
// way round. With `kGap` at 2, a box ending at x 10 and one starting at 12 are apart, while a
// start at 11 is too close.
bool apart(const Rect& a, const Rect& b) {
  return a.maxX() + kGap <= b.minX() || b.maxX() + kGap <= a.minX() ||
         a.maxY() + kGap <= b.minY() || b.maxY() + kGap <= a.minY();
}

// The rightmost opaque point (scene x) of a sprite's picture within the rows [y0, y1] of the
// scene; -infinity when nothing there is opaque.
float opaqueRightIn(const engine::Sprite* s, float y0, float y1) {
  engine::Image img;
  // The picture is read again from the file the sprite names, and the mapping below stretches the
  // whole image over the sprite's box. That holds for a sprite that shows its full file, neither
  // flipped nor rotated.
  const std::string file =
      engine::Director::getInstance().files().fullPathForFilename(s->getImageFile());
  // A non-fatal check, because gtest's ASSERT macros work only in functions that return void and
  // this one returns a float.
  EXPECT_TRUE(img.load(file)) << s->getImageFile();
  const Rect b = box(s);
  // Far left of any scene coordinate, so a caller's test that the picture ends before the text
  // passes when no opaque pixel is found. The caller has to check separately where finding nothing
  // would be an error.
  float right = -1e9f;
  const int w = img.width(), h = img.height();
  for (int py = 0; py < h; ++py) {
    // Image rows run downwards while scene y grows upwards, hence the subtraction from the top
    // edge. The 0.5 samples the middle of the row: with 100 rows on a box 50 points high, row 0
    // lies 0.25 below the top.
    const float y =
        b.maxY() - (static_cast<float>(py) + 0.5f) / static_cast<float>(h) * b.size.height;
    if (y < y0 || y > y1) continue;
    // Scanning from the right makes the first opaque pixel the rightmost of its row, so the break
    // can end the row there.
    for (int px = w - 1; px >= 0; --px) {
      // Pixels are four bytes with alpha at offset 3. Alpha below 16 of 255 counts as transparent,
      // so a faint fringe does not widen the picture.
      if (img.pixels()
              [(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4 +
               3] < 16)
        continue;
      // `px + 1` takes the pixel's right edge: with 100 columns, column 99 maps exactly to the
      // right edge of the box.
      right = std::max(
          right, b.minX() + (static_cast<float>(px) + 1) / static_cast<float>(w) * b.size.width);
      break;
    }
  }
  return right;
}

// Searches the scene's direct children for an exact match and returns the first one, or nullptr. A
// caption is therefore not confused with a longer text that contains it, but two labels with the
// same text cannot be told apart.
engine::Label* labelWithText(const GameScene& g, const std::string& text) {
  for (engine::Node* n : g.getChildren()) {
    if (auto* l = dynamic_cast<engine::Label*>(n); l != nullptr && l->getString() == text) return l;
  }
  return nullptr;
}

// Compares the name the sprite reports, not the resolved path that `opaqueRightIn` loads from.
// Callers have to pass the same relative spelling the sprite carries.
engine::Sprite* spriteOf(const GameScene& g, const std::string& file) {
  for (engine::Node* n : g.getChildren()) {
    if (auto* s = dynamic_cast<engine::Sprite*>(n); s != nullptr && s->getImageFile() == file)
      return s;
  }
  return nullptr;
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class LabelFit : public Windows {};

TEST_F(LabelFit, AwayBonusCountAndAmountStayInTheirWindow) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  const Rect window = box(g->online.foreMWin);
  // At most 30 ten-minute periods, at the highest fee.
  g->online.foreMCntLabel->setString("30");
  g->online.foreMMoneyLabel->setString(std::to_string(30 * g->moneyExp.getPrice(99)));
  // The boxes are copies taken at this moment, so they have to be read after `setString`; earlier
  // ones would describe the old texts.
  const Rect count = box(g->online.foreMCntLabel), amount = box(g->online.foreMMoneyLabel);
  EXPECT_TRUE(inside(count, window, 20)) << describe(count);
  EXPECT_TRUE(inside(amount, window, 20)) << describe(amount);
  EXPECT_TRUE(apart(count, amount));
  EXPECT_TRUE(apart(amount, box(g->online.foreMCloseBtn->getChildren().at(0))));
}

TEST_F(LabelFit, RewardLinesOfFifteenCharactersFitTheirWindow) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  const Rect window = box(g->rewards.dougaWin);
  for (engine::Label* l : g->rewards.dougaText) {
    l->setString("ねこやしきのおばけがおまちかね");  // fifteen full-width characters
    EXPECT_TRUE(inside(box(l), window, 15)) << describe(box(l));
  }
  // A separate loop, so both lines of a pair already hold the long text when they are compared.
  // Starting at 1 keeps the unsigned `i - 1` from wrapping around.
  for (size_t i = 1; i < g->rewards.dougaText.size(); ++i)
    EXPECT_TRUE(apart(box(g->rewards.dougaText[i - 1]), box(g->rewards.dougaText[i])));
}

// The code points of UTF-8 text.
std::vector<uint32_t> codePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length, and the next line keeps its payload bits. "円" is E5
    // 86 86: n is 3, cp starts at 0x05, becomes 0x146 and ends as 0x5186. The text has to be
    // well-formed UTF-8, as the bytes that follow are not checked.
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
    // The second condition stops a sequence cut off at the end of the string from reading past it;
    // `i` then jumps beyond the size and the outer loop ends.
    for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3Fu);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

// A font without a glyph draws a box in its place: every text the labels show must be in it.
TEST_F(LabelFit, TheFontHasEveryCharacterTheLabelsShow) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  using neko::CommonItem;
  // The ten digits and the comma stand for all formatted amounts, so no single amount has to be
  // listed. The `digitString` samples bring in the separators of the countdowns without spelling
  // them out here.
  std::vector<std::string> texts = {
      "所持金",     "円",
      "評判レベル", "×",
      "0123456789", ",",
      " / ",        CommonItem::digitString(12, 2, 0) + CommonItem::digitString(34, 2, 2)};
  for (int k = 0; k < neko::kNekoKinds; ++k)
    texts.push_back(g->cats.nekoName[static_cast<size_t>(k)]);
  for (int r = 1; r <= 5; ++r) texts.push_back(g->getRareStr(r));
  // The reward confirmations' lines, as their items write them.
  for (int item = 1; item <= 4; ++item) {
    // Cleared in each round, so that a lock left over from an earlier item has no bearing on the
    // next call.
    g->flags.tapLock = false;
    g->rewards.tapSonotaItem(item);
    for (engine::Label* l : g->rewards.dougaText) texts.push_back(l->getString());
  }
  // And whatever every label of the scene shows now.
  std::vector<const engine::Node*> open = {g};
  // Walks the whole node tree with an explicit stack, starting at the scene itself. Visibility is
  // not tested, so labels in closed windows are covered too.
  while (!open.empty()) {
    const engine::Node* n = open.back();
    open.pop_back();
    if (auto* l = dynamic_cast<const engine::Label*>(n)) texts.push_back(l->getString());
    for (const engine::Node* c : n->getChildren()) open.push_back(c);
  }
  const std::string font =
      engine::Director::getInstance().files().fullPathForFilename("Font/sikkoku.ttf");
  // Which glyphs a font has does not depend on the point size, so the 26 has no influence on the
  // result.
  auto* f = static_cast<TTF_Font*>(engine::Director::getInstance().fonts().open(font, 26));
  ASSERT_NE(f, nullptr) << font;
  for (const std::string& t : texts)
    for (uint32_t cp : codePoints(t))
      EXPECT_NE(TTF_GlyphIsProvided32(f, cp), 0) << "U+" << std::hex << cp << " of \"" << t << "\"";
}

TEST_F(LabelFit, EncyclopediaNamesAndStarsStayInTheirFramesClearOfThePortraits) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  for (int page = 1; page <= g->cats.zukanMaxPage; ++page) {
    // The page has to be changed before anything is measured, because the same labels and pictures
    // serve all pages. Pages count from 1, entries from 0.
    g->chgZukanPage(page);
    for (int i = 0; i < g->cats.zukanItemCnt; ++i) {
      const Rect frame = box(g->cats.zukanWaku[static_cast<size_t>(i)]);
      for (engine::Label* l : {g->cats.zukanNameLabel[static_cast<size_t>(i)],
                               g->cats.zukanRareLabel[static_cast<size_t>(i)]}) {
        const std::string what = "page " + std::to_string(page) + " entry " + std::to_string(i) +
                                 " \"" + l->getString() + "\"";
        // Fatal, because an empty label could pass the geometry checks below without proving
        // anything.
        ASSERT_FALSE(l->getString().empty()) << what;
        const Rect text = box(l);
        // The frame's rim is about 3 points wide.
        EXPECT_TRUE(inside(text, frame, 3))
            << what << " " << describe(text) << " leaves the frame " << describe(frame);
        // Measures the visible outline within the text's own rows rather than the sprite's box, so
        // a transparent corner beside the text does not count. If the last opaque pixel there ends
        // at x 100, the text may start at 104 or later.
        for (engine::Sprite* portrait : {g->cats.zukanRarePict[static_cast<size_t>(i)],
                                         g->cats.zukanNekoPict[static_cast<size_t>(i)]}) {
          const float right = opaqueRightIn(portrait, text.minY(), text.maxY());
          if (portrait == g->cats.zukanRarePict[static_cast<size_t>(i)]) {
            // Guards against a check that passes for want of pixels: without an opaque one,
            // `opaqueRightIn` returns its far-left value and the comparison below would hold. It
            // applies to the backdrop alone, as a cat's picture may have nothing in these rows.
            EXPECT_GT(right, frame.minX()) << what << ": the backdrop has nothing beside the text";
          }
          EXPECT_LE(right + kPortraitGap, text.minX())
              << what << " is jammed against " << portrait->getImageFile();
        }
      }
    }
  }
}

TEST_F(LabelFit, EncyclopediaPageLabelSitsBetweenTheEntriesAndTheButtons) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  // The last page has the highest number, which gives the label its longest page text.
  g->chgZukanPage(g->cats.zukanMaxPage);
  const Rect text = box(g->cats.zukanPageLabel);
  EXPECT_TRUE(inside(text, box(g->cats.zukanWin), 10)) << describe(text);
  for (engine::Menu* m : {g->cats.zukanCloseMenu, g->cats.zukanPrevMenu, g->cats.zukanNextMenu}) {
    EXPECT_TRUE(apart(text, box(m->getChildren().at(0)))) << describe(text);
  }
  // Goes over all frames rather than the first `zukanItemCnt`, so the label also has to clear
  // those that the last page leaves unused.
  for (engine::Sprite* frame : g->cats.zukanWaku)
    EXPECT_TRUE(apart(text, box(frame))) << describe(text);
}

TEST_F(LabelFit, EveryCatNameFitsTheNewCatWindowAboveItsButtons) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  const Rect window = box(g->cats.newNekoWin);
  // The window and both buttons are measured once, before the loop, which relies on them staying
  // in place from cat to cat. The name and the picture are measured again after each
  // `openNewNekoWin`.
  const Rect close = box(g->cats.newNekoCloseMenu->getChildren().at(0));
  const Rect tweet = box(g->cats.newNekoTwitterMenu->getChildren().at(0));
  for (int k = 0; k < neko::kNekoKinds; ++k) {
    g->openNewNekoWin(k);
    const Rect text = box(g->cats.newNekoNameLabel);
    const Rect picture = box(g->cats.newNekoRarePict);
    const std::string what = "\"" + g->cats.newNekoNameLabel->getString() + "\" " + describe(text);
    EXPECT_TRUE(inside(text, window, 20)) << what;
    EXPECT_TRUE(apart(text, close) && apart(text, tweet)) << what << " touches a button";
    // The name may reach slightly into the picture's box: with the picture's lower edge at y 200,
    // the text's top may lie at 204 at most, since 204 + 2 equals 200 + 6.
    EXPECT_LE(text.maxY() + kGap, picture.minY() + 6)
        << what << " runs into the picture " << describe(picture);
  }
}

TEST_F(LabelFit, HudShowsTheLargestMoneyLevelAndFoodBetweenItsCaptions) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  g->hud.moneyLabel->setString(neko::CommonItem::formatNumber(999999999));
  g->hud.levelLabel->setString("99");
  g->hud.esaLabel->setString("99");  // food is capped at 99
  const Rect bar = box(g->hud.menuBack);
  engine::Label* money = labelWithText(*g, "所持金");
  engine::Label* yen = labelWithText(*g, "円");
  engine::Label* level = labelWithText(*g, "評判レベル");
  engine::Label* times = labelWithText(*g, "×");
  engine::Sprite* food = spriteOf(*g, "back/Esa1.png");
  // Stops before the pointers are used. A caption whose wording changes, or an icon with another
  // file name, ends the test here and not in a crash.
  ASSERT_TRUE(money && yen && level && times && food);

  for (engine::Node* n : std::vector<engine::Node*>{g->hud.moneyLabel, g->hud.levelLabel,
                                                    g->hud.esaLabel, money, yen, level, times})
    EXPECT_TRUE(inside(box(n), bar, 4)) << describe(box(n)) << " leaves the bottom bar";
  // From here on the bar is checked as a row from left to right: caption, amount, "円", then level
  // caption, level, food icon, "×" and food count. Only x is compared, so a change to the order of
  // these items needs new pairs.
  EXPECT_LE(box(money).maxX() + 6, box(g->hud.moneyLabel).minX()) << "999,999,999 runs into 所持金";
  EXPECT_LE(box(g->hud.moneyLabel).maxX() + kGap, box(yen).minX());
  EXPECT_LE(box(level).maxX() + kGap, box(g->hud.levelLabel).minX()) << "99 runs into 評判レベル";
  EXPECT_LE(box(g->hud.levelLabel).maxX() + 6, box(food).minX()) << "99 runs into the food icon";
  EXPECT_LE(box(food).maxX() + kGap, box(times).minX());
  EXPECT_LE(box(times).maxX() + kGap, box(g->hud.esaLabel).minX()) << "99 runs into ×";
}

TEST_F(LabelFit, LevelUpValuesStayInTheirColumns) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  const Rect window = box(g->levelUp.levelUpAnime);
  // The widest values: level 99 and its fee.
  const std::string texts[6] = {"98",
                                "99",
                                std::to_string(g->moneyExp.getPrice(98)),
                                std::to_string(g->moneyExp.getPrice(99)),
                                "98",
                                "99"};
  // The labels lie in pairs, with the left column at index 2 * row and the right one at 2 * row +
  // 1, and `texts` follows the same order. It has six entries, so the label array must not be
  // longer.
  for (size_t i = 0; i < g->levelUp.levelUpLabel.size(); ++i)
    g->levelUp.levelUpLabel[i]->setString(texts[i]);
  for (size_t row = 0; row < 3; ++row) {
    const Rect left = box(g->levelUp.levelUpLabel[2 * row]),
               right = box(g->levelUp.levelUpLabel[2 * row + 1]);
    EXPECT_TRUE(inside(left, window, 20)) << "row " << row << " " << describe(left);
    EXPECT_TRUE(inside(right, window, 20)) << "row " << row << " " << describe(right);
    // The arrow between the columns needs its room.
    EXPECT_LE(left.maxX() + 40, right.minX()) << "row " << row;
  }
}

TEST_F(LabelFit, CooldownsFitOnTheirCards) {
  GameScene* g = playQuiet();
  ASSERT_NE(g, nullptr);
  using neko::CommonItem;
  // Two eights in all three places give a text at least as wide as a real countdown in a font
  // whose 8 is among its widest digits; minutes and seconds never get beyond 59.
  const std::string longest = CommonItem::digitString(88, 2, 0) +
                              CommonItem::digitString(88, 2, 1) + CommonItem::digitString(88, 2, 2);
  // Items are numbered from 1, so slot 0 is skipped here.
  for (size_t i = 1; i < g->rewards.sonotaTimeLabel.size(); ++i) {
    engine::Label* l = g->rewards.sonotaTimeLabel[i];
    ASSERT_NE(l, nullptr);
    l->setString(longest);
    const Rect card = box(g->rewards.sonotaItem[i]->getChildren().at(0));
    EXPECT_TRUE(inside(box(l), card, 3))
        << "item " << i << " " << describe(box(l)) << " on " << describe(card);
  }
}

}  // namespace
}  // namespace windows_test
