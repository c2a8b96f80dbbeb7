// Players as schedules, the EXP and money they count by source, what-if tables played
// through the game's own code, comparing two runs, and logs with their repeats counted.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/store.h"
#include "game/data/balance.h"
#include "tests/sim/sim_fixture.h"
#include "tools/sim/hourly_row.h"
#include "tools/sim/log_collapse.h"
#include "tools/sim/profile.h"
#include "tools/sim/tables.h"

namespace {

namespace fs = std::filesystem;
using sim_test::slurp;
using SimPlayers = sim_test::SimFolder;

// Reads a run's CSV. A failed read is recorded with EXPECT and gives an empty vector, since ASSERT
// can't be used in a function that returns a value; callers therefore check the size before they
// index.
std::vector<sim::HourlyRow> rowsOf(const fs::path& csv) {
  engine::Result<std::vector<sim::HourlyRow>> rows = sim::readRows(csv.string());
  EXPECT_TRUE(rows.ok()) << rows.why();
  return rows ? std::move(rows).value() : std::vector<sim::HourlyRow>();
}

double sum(const std::vector<sim::Flow>& flows) {
  double s = 0;
  for (const sim::Flow& f : flows) s += f.value;
  return s;
}

// All the EXP a player has gained: the requirements of the levels it left and what it holds.
double expGained(const sim::HourlyRow& r) {
  // These are the game's default tables, so the result holds only for runs that don't replace
  // exp_table.
  const auto& table = neko::defaultBalanceTables().expTable;
  double total = r.exp;
  // Levels count from 1 and the table from 0: entry l - 1 is what it took to leave level l. A
  // player at level 3 holding 20 EXP has gained 20 plus entries 0 and 1; at level 1 nothing is
  // added.
  for (int l = 1; l < r.level; ++l) total += table[static_cast<size_t>(l - 1)];
  return total;
}

TEST(SimProfile, PresetsSayWhatTheyModelAndHowLongTheyPlay) {
  struct Case {
    const char* name;
    double minutesPerDay;
    size_t sessions;
  };
  for (const Case& c : {Case{"idle", 4, 2}, Case{"casual", 15, 3}, Case{"devoted", 60, 4}}) {
    const sim::Profile* p = sim::preset(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(sim::minutesPerDay(*p), c.minutesPerDay) << c.name;
    EXPECT_EQ(p->sessionHours.size(), c.sessions) << c.name;
    EXPECT_FALSE(p->description.empty());
    // The JSON form reads back as the same player.
    engine::Result<sim::Profile> read = sim::profileFromJson(sim::profileJson(*p), sim::Profile{});
    ASSERT_TRUE(read.ok()) << read.why();
    sim::Profile back = *read;
    // The JSON was read onto a blank Profile, not onto the preset, so a field that profileJson
    // left out would show as a difference. The name is set by hand, which keeps it out of the
    // comparison.
    back.name = p->name;
    EXPECT_EQ(sim::profileJson(back), sim::profileJson(*p));
  }
}

TEST(SimProfile, BadFieldsAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each reason is a piece of text that the refusal must contain, so the message has to point at
  // the field or the rule that failed. Hours that fall from 20 to 8, a session count of 2.5 and
  // text where `feed` stands are all refused, not corrected.
  const Case cases[] = {
      {R"({"session_minutes": 0})", "session_minutes"},
      {R"({"session_hours": [20, 8]})", "rising"},
      {R"({"shopping": "all"})", "shopping must be"},
      {R"({"naps": 3})", "unknown field \"naps\""},
      {R"({"sessions_per_day": 2.5})", "sessions_per_day"},
      {R"({"feed": "yes"})", "feed"},
      {R"([1, 2])", "must be a JSON object"},
  };
  for (const Case& c : cases) {
    const engine::Result<sim::Profile> read =
        sim::profileFromJson(nlohmann::json::parse(c.json), *sim::preset("casual"));
    ASSERT_FALSE(read.ok()) << c.json;
    EXPECT_NE(read.why().find(c.reason), std::string::npos) << c.json << ": " << read.why();
  }
  const engine::Result<sim::Profile> read = sim::profileFromJson(
      nlohmann::json::parse(R"({"sessions_per_day": 3})"), *sim::preset("idle"));
  ASSERT_TRUE(read.ok()) << read.why();
  const sim::Profile& out = *read;
  // A count of sessions is turned into hours of the day: 3 becomes 8, 15 and 22, seven hours
  // apart, in place of the two sessions the idle preset has.
  EXPECT_EQ(out.sessionHours, (std::vector<double>{8, 15, 22}));
  EXPECT_DOUBLE_EQ(out.sessionMinutes, 2);  // the rest stays the preset's
}

TEST_F(SimPlayers, AnIdlePlayerClosesTheNewCatWindowAndPlaysItsMinutes) {
  // The fixed seed keeps the run repeatable, which the thresholds on visitors and kinds below lean
  // on.
  ASSERT_EQ(sim("player --strategy idle --seed 7 --days 2 --csv " + q("idle.csv") + " --data " +
                q("data") + " --remove-data"),
            0)
      << output();
  const std::vector<sim::HourlyRow> rows = rowsOf(root_ / "idle.csv");
  // One row for each simulated hour: two days of 24.
  ASSERT_EQ(rows.size(), 48u);
  // The first start is at 08:00: rows 16 and 40 are the second day's midnights.
  const sim::HourlyRow& day1 = rows[15];
  // The rows hold running totals, so day2 minus day1, 24 rows apart, is what the second day alone
  // added.
  const sim::HourlyRow& day2 = rows[39];
  // Guards the row arithmetic: index 15 is the 16th hour after 08:00, which is midnight. If the
  // start hour moved, this would fail before the differences below could mislead.
  ASSERT_EQ(day1.hour, 0);
  // Two sessions of two minutes on the second day.
  EXPECT_NEAR(day2.playedMinutes - day1.playedMinutes, 4, 0.2);
  // Visitors go on coming on the second day: the new-cat windows were closed.
  EXPECT_GT(day2.visitors, day1.visitors + 4);
  EXPECT_GT(day2.kinds, 1);
  EXPECT_EQ(day2.items, 1);  // the tour's gimmick only: it never shops
}

TEST_F(SimPlayers, EveryHourAddsUpBySourceAndSink) {
  ASSERT_EQ(sim("player --strategy devoted --seed 2 --days 1 --csv " + q("d.csv") + " --data " +
                q("data") + " --remove-data"),
            0)
      << output();
  const std::vector<sim::HourlyRow> rows = rowsOf(root_ / "d.csv");
  ASSERT_EQ(rows.size(), 24u);
  // The sums are checked in every row and not just at the end, so a flow that is counted in the
  // total but missing from its sources shows up with the hour it first appears.
  for (const sim::HourlyRow& r : rows) {
    SCOPED_TRACE("hour " + std::to_string(r.hours));
    EXPECT_DOUBLE_EQ(sum(sim::moneySources(r)), r.earned);
    EXPECT_DOUBLE_EQ(sum(sim::moneySinks(r)), r.spent);
    EXPECT_DOUBLE_EQ(r.earned - r.spent, r.money);  // far from the cap, a new player
    // The EXP counted by source is the EXP the house gained (the held EXP is whole).
    EXPECT_NEAR(sum(sim::expSources(r)), expGained(r), 1.0);
  }
  // The sums above would also hold if a source stayed at zero all day, so these checks make sure
  // that each source named here really took part.
  const sim::HourlyRow& end = rows.back();
  EXPECT_GT(end.moneyFees, 0);
  EXPECT_GT(end.moneyAway, 0);  // three returns after hours away
  EXPECT_GT(end.moneyGift, 0);  // the tour's gift
  EXPECT_GT(end.expScares[0], 0);
  EXPECT_GT(end.expBonus, 0);
  EXPECT_GT(end.expFlyer, 0);  // it takes the EXP flyer
  EXPECT_GT(end.spentGimmicks, 0);
  // Food and decorations are added together because the run need not buy both; one of the two is
  // enough.
  EXPECT_GT(end.spentFood + end.spentDecorations, 0);
}

TEST_F(SimPlayers, EarnedMoneyGoesOnCountingAtTheCap) {
  {
    // The block ends the store's life after the flush, before the simulator is given the same
    // SQLite file.
    engine::KeyValueStore store;
    ASSERT_TRUE(store.open((root_ / "rich.sqlite").string()));
    store.setIntegerForKey("TUTORIAL", 1);
    // Only 999 below the cap, so the first fee already overshoots it. HYOBAN at 50 is the level
    // behind the 5,000 fee in the last check: 50 times the base fee of 100.
    store.setIntegerForKey("MONEY", 999999000);
    store.setIntegerForKey("HYOBAN", 50);
    ASSERT_TRUE(store.flush());
  }
  ASSERT_EQ(sim("player --strategy idle --seed 1 --days 1 --save " + q("rich.sqlite") + " --csv " +
                q("r.csv") + " --data " + q("data") + " --remove-data"),
            0)
      << output();
  const std::vector<sim::HourlyRow> rows = rowsOf(root_ / "r.csv");
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows.back().money, 999999999);  // held money stops at the cap
  // Every visitor's fee (level 50: 5,000) and the away bonus are still counted as earned.
  EXPECT_GT(rows.back().earned, 999999999 - 999999000 + 10 * 5000);
}

TEST(SimTables, OverridesFitTheGameTablesOrAreRefused) {
  neko::BalanceTables t = neko::defaultBalanceTables();
  const engine::Status overlaid =
      sim::overlayTables(nlohmann::json::parse(R"({
      "gimmick_prices": {"2": 99},
      "exp_table": [)" +
                                               [] {
                                                 // Builds 98 entries of 100, because a table given as
                                                 // a list must be complete. The comma goes in front
                                                 // of all but the first, since JSON allows none at
                                                 // the end.
                                                 std::string s;
                                                 for (int i = 0; i < 98; ++i)
                                                   s += (i ? ",100" : "100");
                                                 return s;
                                               }() +
                                               R"(],
      "fee_per_level": 250,
      "away_bonus_max_periods": 6,
      "rarity_by_level": [[10, 2, 4, 6, 8], [2, 4, 8, 16, 32]]})"),
                         t);
  ASSERT_TRUE(overlaid.ok()) << overlaid.why();
  // The keys in the JSON count from 1 and the arrays from 0, so "2" changes entry 1.
  EXPECT_EQ(t.sikakePrice[1], 99);
  EXPECT_EQ(t.sikakePrice[0], 150);  // the others stay
  EXPECT_EQ(t.expTable[97], 100);
  EXPECT_EQ(t.feePerLevel, 250);
  EXPECT_EQ(t.awayMaxPeriods, 6);
  // Two rows were given, so the count is 2. In a row the first number is the level and the other
  // four are the rates: rate[3] of the second row, [2, 4, 8, 16, 32], is 32.
  EXPECT_EQ(t.rareRowCount, 2);
  EXPECT_EQ(t.rareRows[1].rate[3], 32);

  struct Case {
    const char* json;
    const char* reason;
  };
  // A list must have the full length (2 values are refused where 6 are needed), while the object
  // form changes single entries and refuses a number outside 1 to 6. Zero is refused for an EXP
  // requirement and for a divisor, and rarity rows must go from the highest level down.
  const Case cases[] = {
      {R"({"gimmick_price": [1]})", "unknown table \"gimmick_price\""},
      {R"({"gimmick_prices": [1, 2]})", "needs 6 values, has 2"},
      {R"({"gimmick_prices": {"7": 1}})", "not an entry from 1 to 6"},
      {R"({"exp_table": {"1": 0}})", "exp_table"},
      {R"({"cat_divisors": {"3": 0}})", "cat_divisors"},
      {R"({"food_price": 1.5})", "food_price"},
      {R"({"fee_per_level": 20000000})", "fee_per_level"},
      {R"({"rarity_by_level": [[5, 1, 1, 1, 1], [10, 1, 1, 1, 1]]})", "highest level first"},
  };
  for (const Case& c : cases) {
    neko::BalanceTables u = neko::defaultBalanceTables();
    const engine::Status refused = sim::overlayTables(nlohmann::json::parse(c.json), u);
    ASSERT_FALSE(refused.ok()) << c.json;
    EXPECT_NE(refused.why().find(c.reason), std::string::npos) << c.json << ": " << refused.why();
    // A refused overlay must leave the tables as they were; the gimmick prices stand for them
    // here, being what two of the cases try to change.
    EXPECT_EQ(u.sikakePrice, neko::defaultBalanceTables().sikakePrice);  // untouched
  }
}

TEST_F(SimPlayers, AWhatIfRunPlaysItsTablesAndComparesWithTheGamesOwn) {
  std::ofstream(root_ / "rich.json") << R"({"fee_per_level": 1000, "food_price": 1})";
  // Both runs share the players, days, strategy and seed, so the tables are the only input that
  // differs. The string ends in a space because more options are appended to it.
  const std::string common =
      "run --players 2 --days 0.5 --strategies casual --seed 3 --no-plots --quiet ";
  ASSERT_EQ(sim(common + "--out " + q("base")), 0) << output();
  ASSERT_EQ(sim(common + "--tables " + q("rich.json") + " --out " + q("rich")), 0) << output();
  // The game's own fee per visitor in one run, ten times it in the other.
  for (const auto& [run, fee] : {std::pair<const char*, double>{"base", 100}, {"rich", 1000}}) {
    const std::vector<sim::HourlyRow> rows = rowsOf(root_ / run / "players" / "casual-0000.csv");
    ASSERT_FALSE(rows.empty());
    // Every visitor pays level x fee; the fees are whole multiples of the fee.
    EXPECT_EQ(std::fmod(rows.back().moneyFees, fee), 0) << run;
    EXPECT_GT(rows.back().moneyFees, 0) << run;
  }
  // The bound is five times and not ten, because the cheaper food and the higher income may lead
  // the two runs to different visitors and levels.
  EXPECT_GT(rowsOf(root_ / "rich" / "players" / "casual-0000.csv").back().moneyFees,
            5 * rowsOf(root_ / "base" / "players" / "casual-0000.csv").back().moneyFees);
  EXPECT_NE(slurp(root_ / "rich" / "summary.txt").find("What-if tables: rich.json"),
            std::string::npos);
  EXPECT_EQ(slurp(root_ / "base" / "summary.txt").find("What-if"), std::string::npos);

  // The order of the folders decides the letters: base becomes a and rich becomes b.
  ASSERT_EQ(sim("compare --no-plots --out " + q("cmp") + " " + q("base") + " " + q("rich")), 0)
      << output();
  const nlohmann::json c = nlohmann::json::parse(slurp(root_ / "cmp" / "compare.json"));
  EXPECT_EQ(c["b"]["tables"], "rich.json");
  const nlohmann::json& l5 = c["strategies"]["casual"]["milestones"]["level_5"];
  // Checked before get<double>() is called below, which throws on a value that isn't a number.
  ASSERT_TRUE(l5["days_a"].is_number()) << c.dump(2);
  ASSERT_TRUE(l5["days_b"].is_number()) << c.dump(2);
  // The difference is b minus a, so it is negative when the what-if run reaches level 5 sooner.
  EXPECT_NEAR(l5["days_diff"].get<double>(),
              l5["days_b"].get<double>() - l5["days_a"].get<double>(), 0.011);
  EXPECT_NE(slurp(root_ / "cmp" / "compare.txt").find("level 5"), std::string::npos);
}

TEST_F(SimPlayers, ALogSaysARepeatedLineOnceWithItsCount) {
  const fs::path path = root_ / "p.log";
  {
    // The block ends the log's life before the file is read; by then the unfinished last line must
    // have its line break and the summary must be written.
    sim::CollapsedLog log(path.string());
    // The line is cut in the middle of a word across two calls, so the log has to hold the first
    // part until the line break comes. Otherwise neither half would match the repeats below.
    log.add("[a] start\n[HttpClient] GET x fail");
    log.add("ed: status 404\n");
    // The HttpClient line was already written once, so all 500 rounds are repeats of it. The tick
    // line is new in the first round and written then, which leaves 499.
    for (int i = 0; i < 500; ++i) log.add("[HttpClient] GET x failed: status 404\n[b] tick\n");
    log.add("[c] last, unfinished");
  }
  EXPECT_EQ(slurp(path),
            "[a] start\n"
            "[HttpClient] GET x failed: status 404\n"
            "[b] tick\n"
            "[c] last, unfinished\n"
            "[sim] lines above that came again (each written once):\n"
            "[sim] 500 more times: [HttpClient] GET x failed: status 404\n"
            "[sim] 499 more times: [b] tick\n");
}

}  // namespace
