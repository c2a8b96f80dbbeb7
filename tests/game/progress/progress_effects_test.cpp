// Money gains, the floating numbers and the confetti of the level-up window.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/armature.h"
#include "engine/core/label.h"
#include "engine/services/random.h"
#include "game/scene/window_parts.h"
#include "progress_fixture.h"

namespace progress_test {
namespace {

using neko::GameScene;

// Starts a scene for each case, calls the money, text or confetti code and reads the result from
// the fields, the save or the scene's children. Short-lived nodes are found by their z order, 12
// for the texts and 5000 for the confetti, and run lets their time pass until they remove
// themselves. The last test predicts a piece's path by repeating the scene's random draws with a
// generator of its own.
struct MoneyGain {
  const char* name;
  int money;
  int gain;
  int want;
};
// GoogleTest finds this by argument type and prints the case's name in a failure. It has to stay
// in the struct's namespace.
void PrintTo(const MoneyGain& c, std::ostream* os) { *os << c.name; }

class Money : public GameWith, public ::testing::WithParamInterface<MoneyGain> {};

TEST_P(Money, GainIsCappedAndSaved) {
  const MoneyGain& c = GetParam();
  GameScene* g = play({{"MONEY", c.money}});
  ASSERT_NE(g, nullptr);
  // 999,999,950 + 100 stops at 999,999,999, while INT_MAX + 100 would overflow an int if it were
  // added before the cap is checked.
  g->moneyExp.addMoney(c.gain);
  EXPECT_EQ(g->moneyExp.money, c.want);
  EXPECT_EQ(saved("MONEY"), c.want);
}

INSTANTIATE_TEST_SUITE_P(Gains, Money,
                         ::testing::Values(MoneyGain{"Plain", 500, 100, 600},
                                           MoneyGain{"StopsAtTheCap", 999'999'950, 100,
                                                     999'999'999},
                                           MoneyGain{"AtTheCap", 999'999'999, 100, 999'999'999},
                                           // A saved amount above the cap is kept; a gain neither
                                           // lowers it nor overflows.
                                           MoneyGain{"AboveTheCapKept", INT_MAX, 100, INT_MAX},
                                           MoneyGain{"Price", 1000, -150, 850}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameWith, SetMoneySavesWithoutTouchingTheLabel) {
  GameScene* g = play({{"MONEY", 100}});
  ASSERT_NE(g, nullptr);
  // Writes the field directly, past addMoney, so the label keeps the 100 it got at creation and
  // only the save follows.
  g->moneyExp.money = 12345;
  g->moneyExp.setMoney();
  EXPECT_EQ(saved("MONEY"), 12345);
  EXPECT_EQ(g->hud.moneyLabel->getString(), "100");
}

// The value stays positive and the two switches shape the text: 4500 with minus 1 and noYen 0
// gives "-4500円".
struct NumText {
  int value;
  int minus;
  int noYen;
  const char* want;
};
void PrintTo(const NumText& c, std::ostream* os) { *os << c.want; }

class NumAnimation : public GameWith, public ::testing::WithParamInterface<NumText> {};

TEST_P(NumAnimation, TextFloatsUpFadesAndGoes) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  const NumText& c = GetParam();
  neko::makeNumAnimation(*g, c.value, c.minus, 100, 200, c.noYen);

  engine::Label* label = nullptr;
  for (engine::Node* n : childrenAtZ(*g, 12)) {
    auto* l = dynamic_cast<engine::Label*>(n);
    if (l && l->getString() == c.want && l->getPosition() == engine::Vec2(100, 200)) label = l;
  }
  ASSERT_NE(label, nullptr) << c.want;
  EXPECT_EQ(label->getColor(), engine::Color3B::red());
  EXPECT_FLOAT_EQ(label->getFontSize(), 20);
  EXPECT_EQ(label->getFontFile(), "Font/sikkoku.ttf");

  // The label is gone by the end, so its id is kept: the pointer may no longer be used, and a new
  // node could have the same address.
  const uint64_t id = label->id();
  run(1.0);
  // Halfway through the two seconds: 15 up from 200, and an opacity near half of 255.
  EXPECT_NEAR(label->getPositionY(), 215, 0.6);
  EXPECT_GT(label->getOpacity(), 100);
  EXPECT_LT(label->getOpacity(), 155);
  run(1.0 + 2.0 / 60);
  for (engine::Node* n : g->getChildren()) EXPECT_NE(n->id(), id);
}

INSTANTIATE_TEST_SUITE_P(Texts, NumAnimation,
                         ::testing::Values(NumText{100, 0, 0, "+100円"}, NumText{30, 0, 1, "+30"},
                                           NumText{4500, 1, 0, "-4500円"}, NumText{7, 1, 1, "-7"}));

const std::set<std::string> kConfettiNames = {"Blue", "Green",  "Orenge",
                                              "Pink", "Purple", "Yellow"};

TEST_F(GameWith, LevelUpReleasesAHundredConfettiThatRemoveThemselves) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  g->moneyExp.addExpPoint(150);

  std::vector<engine::Node*> pieces = childrenAtZ(*g, 5000);
  ASSERT_EQ(pieces.size(), 100u);
  std::set<std::string> colours;
  for (engine::Node* n : pieces) {
    auto* a = dynamic_cast<engine::Armature*>(n);
    ASSERT_NE(a, nullptr);
    colours.insert(a->getArmatureName());
    EXPECT_EQ(kConfettiNames.count(a->getArmatureName()), 1u) << a->getArmatureName();
    EXPECT_GE(a->getPositionX(), 150);
    EXPECT_LT(a->getPositionX(), 360);
    EXPECT_FLOAT_EQ(a->getPositionY(), g->geometry.visibleSize.height + 50);
    // In this one colour the armature and its movement are spelled differently, and both spellings
    // must stay as they are.
    if (a->getArmatureName() == "Orenge") {
      EXPECT_EQ(a->getCurrentMovementID(), "Orange");
    } else {
      EXPECT_EQ(a->getCurrentMovementID(), a->getArmatureName());
    }
  }
  EXPECT_EQ(colours.size(), 6u);

  // The longest wait is 7 s and the longest fall 5.5 s.
  run(12.6);
  EXPECT_TRUE(childrenAtZ(*g, 5000).empty());
}

// The end x, (r mod 1080) - 300, lies left of the screen for small r: the piece must fall
// there, not to a huge unsigned x.
TEST_F(GameWith, ConfettiMayFallLeftOfTheScreen) {
  GameScene* g = play();
  ASSERT_NE(g, nullptr);
  engine::Random& random = engine::Director::getInstance().random();

  // A seed whose second draw gives a negative end x.
  uint64_t seed = 0;
  uint32_t draws[5] = {};
  for (;; ++seed) {
    engine::Random probe;
    probe.seed(seed);
    for (uint32_t& d : draws) d = probe.next();
    // Accepts remainders below 200: 150 gives -150, while 250 gives only -50. The cast comes
    // before the subtraction, as 100 - 300 in unsigned arithmetic would wrap to 4294967096.
    if (static_cast<int>(draws[1] % 1080) - 300 < -100) break;
  }
  const float startX = static_cast<float>(draws[0] % 210) + 150;
  const float endX = static_cast<float>(static_cast<int>(draws[1] % 1080) - 300);
  // Dividing by 2 to the 32nd maps a draw to 0 up to but not including 1, so a draw of 2147483648
  // means a fall of 4 s.
  const double fall = 2.5 + 3 * (draws[2] / 4294967296.0);
  const double wait = 1 + 6 * (draws[3] / 4294967296.0);

  engine::Director& d = engine::Director::getInstance();
  // Seeded right before the piece is made, since any draw in between would shift the whole
  // sequence.
  random.seed(seed);
  const double born = d.now();
  g->levelUp.createKamihubuki();
  engine::Node* piece = childrenAtZ(*g, 5000).back();
  EXPECT_FLOAT_EQ(piece->getPositionX(), startX);

  run(wait + fall * 0.9);
  // run moves in frames and may pass the time asked for, so the progress is taken from the clock.
  const double done = (d.now() - born - wait) / fall;
  EXPECT_NEAR(piece->getPositionX(), startX + (endX - startX) * done, 0.5);
  // Holds even for the worst pair: from 359 to -101, nine tenths of the way is -55.
  EXPECT_LT(piece->getPositionX(), 0);
  run(fall * 0.1 + 2.0 / 60);
  EXPECT_TRUE(childrenAtZ(*g, 5000).empty());
}

}  // namespace
}  // namespace progress_test
