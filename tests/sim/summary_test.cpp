// The run summary: percentiles with players who never got there, milestone times, the files'
// names and rows, and the findings a designer reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "tools/sim/hourly_row.h"
#include "tools/sim/summary.h"

namespace {

using sim::HourlyRow;
using sim::Player;

// The expected values follow from sorting and then interpolating at position p * (n - 1). For five
// values and p = 0.9 that is 3.6, so 4 + 0.6 * (5 - 4) = 4.6. An empty value sorts last, and a
// result that leans on one is empty too: with {1, 2, never}, 0.5 lands exactly on 2, but 0.9 lands
// at 1.8.
TEST(SimPercentile, InterpolatesAndTreatsNeverAsLaterThanAll) {
  struct Case {
    std::vector<std::optional<double>> values;
    double p;
    std::optional<double> want;
  };
  const std::optional<double> never;
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, 0.5, 3},
      {{5, 4, 3, 2, 1}, 0.1, 1.4},
      {{1, 2, 3, 4, 5}, 0.9, 4.6},
      {{7}, 0.1, 7},
      {{1, 2, never}, 0.5, 2},
      {{1, 2, never}, 0.9, never},  // between 2 and a player who never got there
      {{never, never}, 0.1, never},
      {{}, 0.5, never},
  };
  for (const Case& c : cases) {
    const std::optional<double> got = sim::percentile(c.values, c.p);
    // Presence is compared first and stops the test on a mismatch, so both values exist when they
    // are dereferenced below.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.p;
    if (got) {
      EXPECT_NEAR(*got, *c.want, 1e-9);
    }
  }
}

// A player's file is a strategy, a dash, digits and .csv. The number of digits is free, as 0007
// and 12 show, but each part must be there; for any other name the answer is an empty string.
TEST(SimFiles, PlayerNamesGiveTheirStrategy) {
  EXPECT_EQ(sim::strategyOfFile("casual-0007.csv"), "casual");
  EXPECT_EQ(sim::strategyOfFile("devoted-12.csv"), "devoted");
  for (const char* bad : {"casual.csv", "-0001.csv", "casual-.csv", "casual-00x1.csv",
                          "casual-0001.txt", "bands.csv"}) {
    EXPECT_EQ(sim::strategyOfFile(bad), "") << bad;
  }
}

// Builds a row from the columns the summary tests vary; the others, such as exp, earned and hour,
// keep HourlyRow's defaults.
HourlyRow row(int hours, int level, int kinds, int items, double money = 0, double visitors = 0,
              double played = 0) {
  HourlyRow r;
  r.hours = hours;
  // Days count from 1 and hour 24 still belongs to day 1: (24 - 1) / 24 + 1 = 1, while hour 25
  // gives 2.
  r.day = (hours - 1) / 24 + 1;
  r.level = level;
  r.kinds = kinds;
  r.items = items;
  r.money = money;
  r.visitors = visitors;
  r.playedMinutes = played;
  return r;
}

TEST(SimFiles, RowsGoThroughTheCsvAsTheyWere) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "neko_sim_rows";
  std::filesystem::create_directories(dir);
  // The values differ from one another so that swapped columns would show, and they add up as in a
  // real run: 2000 earned less 766 spent is 1234.
  HourlyRow a = row(1, 3, 4, 2, 1234, 17, 60);
  a.exp = 99;
  a.earned = 2000;
  a.spent = 766;
  a.food = 8;
  a.rewards = 2;
  a.hour = 9;
  {
    // The block closes the stream so that both rows are on disk before they are read back.
    std::ofstream out(dir / "idle-0001.csv");
    out << sim::hourlyHeader() << '\n';
    sim::writeRow(out, a);
    sim::writeRow(out, row(2, 3, 4, 2));
  }
  const engine::Result<std::vector<HourlyRow>> read =
      sim::readRows((dir / "idle-0001.csv").string());
  ASSERT_TRUE(read.ok()) << read.why();
  const std::vector<HourlyRow>& rows = *read;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].hour, 9);
  EXPECT_EQ(rows[0].exp, 99);
  EXPECT_EQ(rows[0].earned, 2000);
  EXPECT_EQ(rows[0].spent, 766);
  EXPECT_EQ(rows[0].food, 8);
  EXPECT_EQ(rows[0].rewards, 2);
  EXPECT_EQ(rows[0].playedMinutes, 60);

  // Not ours: another header, a short row, hours that go back.
  const std::string header = sim::hourlyHeader();
  // The short row has 4 values where a full one has 14. The last body has full rows, so what makes
  // it fail is hour 1 following hour 2.
  for (const std::string& body :
       {std::string("a,b,c\n1,2,3\n"), header + "\n1,1,9,1\n",
        header + "\n2,1,9,1,0,0,0,0,0,0,0,0,0,0\n1,1,9,1,0,0,0,0,0,0,0,0,0,0\n"}) {
    {
      // Opening the stream truncates the file, so each body replaces the one before.
      std::ofstream out(dir / "bad-0001.csv");
      out << body;
    }
    EXPECT_FALSE(sim::readRows((dir / "bad-0001.csv").string()).ok()) << body;
  }
  std::filesystem::remove_all(dir);
}

// A milestone counts as reached at or above its mark: level 12 at hour 3 passes level 10 although
// no row shows exactly 10. Times are hours / 24. The tests pick milestones by position, so a new
// one placed before the end of the list shifts the indexes used here.
TEST(SimSummary, MilestoneTimesAreTheFirstHourThatReachedThem) {
  Player p{"casual-0000", "casual", {row(1, 1, 1, 0), row(2, 5, 3, 1), row(3, 12, 20, 15)}};
  EXPECT_DOUBLE_EQ(*sim::daysTo(p, sim::milestones()[0]), 2 / 24.0);  // level 5
  EXPECT_DOUBLE_EQ(*sim::daysTo(p, sim::milestones()[1]), 3 / 24.0);  // level 10
  EXPECT_FALSE(sim::daysTo(p, sim::milestones()[2]).has_value());     // level 20
  EXPECT_DOUBLE_EQ(*sim::daysTo(p, sim::milestones()[5]), 3 / 24.0);  // all kinds
  EXPECT_DOUBLE_EQ(*sim::daysTo(p, sim::milestones()[6]), 3 / 24.0);  // every item
}

// Three casual players, level 10 at hours 24, 48 and never; one devoted player who owns
// everything at hour 24 and then piles up money; one idle player whose visitors stopped.
std::vector<Player> fixture() {
  std::vector<Player> players;
  for (int p = 0; p < 3; ++p) {
    Player c{"casual-000" + std::to_string(p), "casual", {}};
    for (int h = 1; h <= 72; ++h) {
      // Player 0 reaches level 10 after one day, player 1 after two, and player 2 stays at level
      // 4.
      const bool ten = (p == 0 && h >= 24) || (p == 1 && h >= 48);
      c.rows.push_back(row(h, ten ? 10 : 4, 5, 3, 100.0 * h, h, h));
    }
    players.push_back(c);
  }
  Player d{"devoted-0000", "devoted", {}};
  for (int h = 1; h <= 72; ++h)
    d.rows.push_back(row(h, 60, 20, h >= 24 ? 15 : 9, 1e6 * h, 10 * h, 60 * h));
  players.push_back(d);
  Player i{"idle-0000", "idle", {}};
  // The visitor total stays at 5 from the first row to the last, so the last 24 hours add none
  // even though the player is there for all of every hour.
  for (int h = 1; h <= 72; ++h) i.rows.push_back(row(h, 2, 2, 1, 550, 5, 60 * h));
  players.push_back(i);
  return players;
}

TEST(SimSummary, PercentilesPerStrategyAndFindings) {
  // The order passed in is deliberately not alphabetical, so the check below can tell the run's
  // order from a sorted one. An ordered_json keeps keys as they were inserted.
  const nlohmann::ordered_json s = sim::summarize(fixture(), {"idle", "casual", "devoted"});
  // The length comes from the rows: 72 hours are 3 days.
  EXPECT_EQ(s["days"], 3.0);
  EXPECT_EQ(s["players"], 5);
  // Strategies in the run's order.
  std::vector<std::string> order;
  for (const auto& [name, v] : s["strategies"].items()) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string>{"idle", "casual", "devoted"}));

  // The three casual times are 1 day, 2 days and never. The median sits at position 1, which is 2
  // days; p90 sits at position 1.8, between 2 days and never, and becomes null.
  const auto& ten = s["strategies"]["casual"]["milestones"]["level_10"];
  EXPECT_EQ(ten["reached"], 2);
  EXPECT_DOUBLE_EQ(ten["p10"].get<double>(), 1.2);  // 1 + 0.2 * (2 - 1)
  EXPECT_DOUBLE_EQ(ten["median"].get<double>(), 2.0);
  EXPECT_TRUE(ten["p90"].is_null());  // falls next to the player who never got there
  // With a single devoted player the median is that player's own time, hour 24.
  EXPECT_EQ(s["strategies"]["devoted"]["milestones"]["all_items"]["median"], 1.0);
  // The money in the last row, 100 * 72.
  EXPECT_EQ(s["strategies"]["casual"]["final"]["money"]["median"], 7200);

  const std::string findings = s["findings"].dump();
  // Levels 5 and 10 are not in the list because some casual player reaches them. The text names
  // the milestones in the order of the milestone list.
  EXPECT_NE(findings.find("casual: no player reaches level 20, level 50, level 99, all 20 kinds, "
                          "every item in 3 days"),
            std::string::npos)
      << findings;
  EXPECT_NE(findings.find("devoted: the median player owns every item by day 1.00"),
            std::string::npos)
      << findings;
  EXPECT_NE(findings.find("idle: 1 of 1 players saw no visitor in their last day"),
            std::string::npos)
      << findings;
  // Casual visitors grow by one every hour, so the finding about a last day without visitors must
  // not name all three casual players.
  EXPECT_EQ(findings.find("casual: 3 of"), std::string::npos) << findings;

  const std::string table = sim::summaryTable(s);
  EXPECT_NE(table.find("level 10"), std::string::npos);
  // The cell reads p10 / median / p90 with two decimals, and a null is shown as a dash.
  EXPECT_NE(table.find("1.20 / 2.00 / -"), std::string::npos) << table;
}

TEST(SimSummary, BandsGiveEachHoursSpread) {
  const std::string bands = sim::bandsCsv(fixture(), {"idle", "casual", "devoted"});
  // rfind with position 0 can match only at the very start, so this checks that the header comes
  // first.
  EXPECT_EQ(bands.rfind("strategy,hours,metric,p10,p50,p90\n", 0), 0u);
  // Hour 30: casual levels 10, 4, 4.
  EXPECT_NE(bands.find("\ncasual,30,level,4,4,8.8\n"), std::string::npos);
  // One player has no spread, so all three percentiles are the same value.
  EXPECT_NE(bands.find("\nidle,72,money,550,550,550\n"), std::string::npos);
}

}  // namespace
