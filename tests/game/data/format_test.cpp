// Money texts, clock fields and the clock.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/director.h"
#include "engine/services/clock.h"
#include "game/data/common_item.h"

namespace {

using neko::CommonItem;

TEST(FormatNumber, GroupsOfThreeFromTheRight) {
  const struct {
    int n;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {100, "100"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {999999999, "999,999,999"},
      {INT_MAX, "2,147,483,647"},
  };
  // The pairs around a group boundary matter most: 999 has no comma and 1000 gets its first, while
  // 100000 must not begin with one.
  for (const auto& c : cases) EXPECT_EQ(CommonItem::formatNumber(c.n), c.text) << c.n;
}

TEST(FormatNumber, NegativeKeepsItsSignInFront) {
  // Money is never negative, but a stray value must not come out as "-,123".
  EXPECT_EQ(CommonItem::formatNumber(-123), "-123");
  // The sign is not counted as a digit: four digits get one comma, and the three of -123 get none.
  EXPECT_EQ(CommonItem::formatNumber(-1234), "-1,234");
  // The magnitude of INT_MIN does not fit in an int, so negating it as an int would overflow.
  EXPECT_EQ(CommonItem::formatNumber(INT_MIN), "-2,147,483,648");
}

TEST(FormatNumber2, ReadsLikeAtoiWithoutCommas) {
  const struct {
    const char* text;
    int n;
  } cases[] = {
      {"12,345", 12345},
      {"", 0},
      {"0", 0},
      {"999,999,999", 999999999},
      {"  42", 42},
      {"+7", 7},
      {"-1,500", -1500},
      {"12abc", 12},
      {"abc", 0},
      {",,,", 0},
      {"1,2,3", 123},
      {"99999999999999999999", INT_MAX},
      {"-99999999999999999999", INT_MIN},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
  };
  // Commas are dropped wherever they stand, reading stops at the first other character, no digits
  // give 0, and values beyond int stop at its limits: 2147483648 becomes INT_MAX.
  for (const auto& c : cases) EXPECT_EQ(CommonItem::formatNumber2(c.text), c.n) << c.text;
}

TEST(FormatNumber2, ReadsBackEveryFormattedAmount) {
  // Amounts such as 1001 also check that zeros inside a group survive.
  for (int n : {0, 1, 10, 999, 1000, 1001, 65536, 999999, 1000000, 123456789, 999999999, INT_MAX}) {
    EXPECT_EQ(CommonItem::formatNumber2(CommonItem::formatNumber(n)), n);
  }
}

TEST(DigitString, FieldsWithTheirSeparators) {
  const struct {
    int value, digits, kind;
    const char* text;
  } cases[] = {
      {7, 2, 1, "07："}, {0, 3, 2, "00"}, {123, 2, 2, "123"}, {2, 2, 0, "02："},
      {5, 2, 1, "05："}, {0, 2, 2, "00"}, {0, 2, 0, "00："},  {59, 2, 2, "59"},
      {7, 3, 2, "007"},  {7, 2, 9, "07"}, {7, 0, 2, "7"},     {7, -3, 1, "7："},
  };
  // The width is a minimum: 7 at width 3 is padded to 007, while 123 at width 2 stays whole and a
  // width of 0 or less pads nothing. Zero gives two digits even at width 3. Kinds 0 and 1 add the
  // separator, 2 and 9 none.
  for (const auto& c : cases) {
    EXPECT_EQ(CommonItem::digitString(c.value, c.digits, c.kind), c.text)
        << c.value << "," << c.digits << "," << c.kind;
  }
}

TEST(DigitString, JoinsToACountdown) {
  EXPECT_EQ(CommonItem::digitString(2, 2, 0) + CommonItem::digitString(5, 2, 1) +
                CommonItem::digitString(0, 2, 2),
            "02：05：00");
}

TEST(GetSec, FollowsTheEngineClock) {
  engine::Clock& clock = engine::Director::getInstance().clock();
  // Quarters are exact in a double even at this size, so .25 plus 1.5 gives .75 without rounding.
  clock.set(1700000000.25);
  EXPECT_DOUBLE_EQ(CommonItem::getSec(), 1700000000.25);
  clock.advance(1.5);
  EXPECT_DOUBLE_EQ(CommonItem::getSec(), 1700000001.75);
  // The director is shared, so the changed clock must not reach later tests; the checks above do
  // not end the test, so this line runs even when one fails.
  engine::Director::getInstance().reset();
}

}  // namespace
