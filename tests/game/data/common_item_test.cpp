// The shared object: one instance, its URLs and the house layout of stage 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/app/settings.h"
#include "game/data/common_item.h"

namespace {

using neko::Cell;
using neko::CommonItem;

// Gives the first position of the cell, or route.size() when it is not on the route, which callers
// have to check before using it as an index.
size_t routeIndex(const std::vector<Cell>& route, Cell c) {
  return static_cast<size_t>(std::find(route.begin(), route.end(), c) - route.begin());
}

// Rows count downwards, so up lowers the second coordinate. Any value other than the three named
// ones steps left.
Cell step(Cell c, int dir) {
  switch (dir) {
    case neko::kDirUp: return {c[0], c[1] - 1};
    case neko::kDirRight: return {c[0] + 1, c[1]};
    case neko::kDirDown: return {c[0], c[1] + 1};
    default: return {c[0] - 1, c[1]};
  }
}

TEST(CommonItem, OneObjectFilledOnce) {
  CommonItem& a = CommonItem::sharedCommonItem();
  CommonItem& b = CommonItem::sharedCommonItem();
  EXPECT_EQ(&a, &b);
  // The checks below index stage 0, so they need the list to hold it.
  ASSERT_EQ(a.rootList.size(), 1u);
  EXPECT_EQ(a.rootList[0].size(), 49u);
  EXPECT_EQ(a.turnList[0].size(), 14u);
  EXPECT_EQ(a.turnDirList[0].size(), 14u);
  EXPECT_EQ(a.sikakeList[0].size(), 6u);
  EXPECT_EQ(a.sikakeDirList[0].size(), 6u);
  EXPECT_EQ(a.sikakeAfterDirList[0].size(), 6u);
  ASSERT_EQ(a.sousyokuList[0].size(), 6u);
  const std::vector<size_t> pieces = {7, 3, 1, 1, 1, 2};
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(a.sousyokuList[0][k].size(), pieces[k]) << k;
}

TEST(CommonItem, StoreAndHomeUrlsComeFromTheSettings) {
  const CommonItem& c = CommonItem::sharedCommonItem();
  EXPECT_EQ(c.storeUrl, c.settings.storeDetailsAddress +
                            "/store/apps/details?id=" + c.settings.packageId + "&amp;hl=ja");
  EXPECT_EQ(c.homeUrl, c.settings.homeUrl);
  // The comparisons above would also hold with empty settings.
  EXPECT_FALSE(c.settings.packageId.empty());
  EXPECT_FALSE(c.settings.hostActivityClass.empty());
}

// Request names are appended to the base URL, so a server given without its "/" still works.
TEST(Settings, ServerBaseUrlEndsWithASlash) {
  EXPECT_EQ(neko::serverBaseUrl("http://127.0.0.1:8080"), "http://127.0.0.1:8080/");
  EXPECT_EQ(neko::serverBaseUrl("http://127.0.0.1:8080/api/"), "http://127.0.0.1:8080/api/");
  // An empty address stays empty instead of becoming a lone slash.
  EXPECT_EQ(neko::serverBaseUrl(""), "");
}

TEST(CommonItem, RouteRunsFromEntranceToExit) {
  const std::vector<Cell>& route = CommonItem::sharedCommonItem().rootList[0];
  // The route enters from column -1, left of column 0, and leaves on the same row 12.
  EXPECT_EQ(route.front(), (Cell{-1, 12}));
  EXPECT_EQ(route[1], (Cell{0, 12}));
  EXPECT_EQ(route.back(), (Cell{11, 12}));
  // Consecutive cells are neighbours; no cell repeats.
  for (size_t i = 1; i < route.size(); ++i) {
    const int dist =
        std::abs(route[i][0] - route[i - 1][0]) + std::abs(route[i][1] - route[i - 1][1]);
    // The sum of both differences is 1 only for a straight step: a diagonal gives 2, a repeated
    // cell 0.
    EXPECT_EQ(dist, 1) << "between " << i - 1 << " and " << i;
    // routeIndex finds the first occurrence, so the result equals i only if the cell has not
    // appeared earlier.
    EXPECT_EQ(routeIndex(route, route[i]), i) << i;
  }
}

TEST(CommonItem, TurnsWalkTheRouteFromOneToTheNext) {
  const CommonItem& c = CommonItem::sharedCommonItem();
  const std::vector<Cell>& route = c.rootList[0];
  const std::vector<Cell>& turns = c.turnList[0];
  const std::vector<int>& dirs = c.turnDirList[0];
  for (size_t t = 0; t < turns.size(); ++t) {
    size_t j = routeIndex(route, turns[t]);
    ASSERT_LT(j, route.size()) << "turn " << t << " off the route";
    // The last turn has no successor, so its walk ends at the exit.
    const Cell end = t + 1 < turns.size() ? turns[t + 1] : route.back();
    Cell at = turns[t];
    // Each step must land on the next route cell. A wrong direction would never reach the end
    // cell, and the asserts inside are what stop the loop then.
    while (at != end) {
      at = step(at, dirs[t]);
      ++j;
      ASSERT_LT(j, route.size());
      ASSERT_EQ(route[j], at) << "walking from turn " << t;
    }
  }
  // The exit is one step right of the last turn.
  EXPECT_EQ(step(turns.back(), neko::kDirRight), route.back());
}

TEST(CommonItem, GimmicksAndDashOnTheRoute) {
  const CommonItem& c = CommonItem::sharedCommonItem();
  const std::vector<Cell>& route = c.rootList[0];
  // The positions rise, so gimmick 0 is met first on the way in and gimmick 5 last.
  const std::vector<size_t> index = {10, 22, 27, 31, 36, 39};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(routeIndex(route, c.sikakeList[0][i]), index[i]) << i;
  EXPECT_EQ(c.sikakeDirList[0], (std::vector<int>{0, 2, 2, 2, 3, 3}));
  // Entries pair up with the list above by gimmick: the direction changes at gimmick 0 (0 to 1), 4
  // (3 to 2) and 5 (3 to 1) and stays 2 at the others.
  EXPECT_EQ(c.sikakeAfterDirList[0], (std::vector<int>{1, 2, 2, 2, 2, 1}));
  ASSERT_EQ(c.dushList[0].size(), 1u);
  EXPECT_EQ(c.dushList[0][0], (Cell{5, 9}));
  // Position 39 is also that of gimmick 5; as no cell repeats, the two share a cell.
  EXPECT_EQ(routeIndex(route, c.dushList[0][0]), 39u);
}

TEST(CommonItem, MissingStageOrBadCountChangesNothing) {
  CommonItem& c = CommonItem::sharedCommonItem();
  // A copy, since a reference would compare the list with itself.
  const auto before = c.rootList;
  const int pairs[] = {1, 2, 3, 4};
  // Only stage 0 exists, so 1 is the first index past the end; the next two calls try a negative
  // stage and a negative count.
  c.makeRoot(1, 2, pairs);
  c.makeRoot(-1, 2, pairs);
  c.makeRoot(0, -3, pairs);
  c.makeTurn(5, 2, pairs);
  c.makeSousyoku(0, 2, pairs, 6);
  c.makeSousyoku(2, 2, pairs, 0);
  EXPECT_EQ(c.rootList, before);
  EXPECT_EQ(c.sousyokuList[0].size(), 6u);
  EXPECT_EQ(c.sousyokuList[0][0].size(), 7u);
}

TEST(CommonItem, ResetFlagsRestoresTheCreationValues) {
  CommonItem& c = CommonItem::sharedCommonItem();
  // These values differ from the ones expected after the reset, so each of the three checks can
  // fail. The object is shared by the tests of this program, so the reset also tidies up.
  c.foregroundFlg = 1;
  c.firstDateFlg = 0;
  c.soundFlg = 1;
  c.resetFlags();
  EXPECT_EQ(c.stageNo, 0);
  EXPECT_EQ(c.foregroundFlg, 0);
  EXPECT_EQ(c.firstDateFlg, 1);
  EXPECT_EQ(c.soundFlg, 0);
  // The reset concerns the flags only and leaves the stage layout filled.
  EXPECT_EQ(c.rootList[0].size(), 49u);
}

}  // namespace
