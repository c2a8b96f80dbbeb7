// The simulator as a designer runs it: one player's hours on the real game, the same rows
// for the same seed, slices run as separate processes merging into the whole run, and the
// plots drawn from a run's bands.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/store.h"
#include "tests/sim/sim_fixture.h"
#include "tools/sim/hourly_row.h"

namespace {

using sim_test::slurp;
using SimRun = sim_test::SimFolder;
namespace fs = std::filesystem;

// One 6-hour life (0.25 days) is checked from three sides: the progress text, the hourly CSV and
// the save file left in the data folder. The exact match on stdout works because sim() appends to
// out.txt and this test runs the simulator once; a second run before that check would add its own
// lines.
TEST_F(SimRun, AShortCasualLifeHasARowPerHourThatAddsUpAndEndsAsTheSave) {
  ASSERT_EQ(sim("player --strategy casual --seed 3 --days 0.25 --csv " + q("p.csv") + " --data " +
                q("data")),
            0)
      << output();
  // One progress line per hour on stdout.
  EXPECT_EQ(stdoutText(), "h\nh\nh\nh\nh\nh\n");
  const engine::Result<std::vector<sim::HourlyRow>> read =
      sim::readRows((root_ / "p.csv").string());
  // An ASSERT, because the next line dereferences the result and a failed read has no rows to
  // give.
  ASSERT_TRUE(read.ok()) << read.why();
  const std::vector<sim::HourlyRow>& rows = *read;
  ASSERT_EQ(rows.size(), 6u);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each row stands for the end of an hour: row 0 has hours 1 and clock hour 9, row 5 has hours
    // 6 and clock hour 14. Six hours from 08:00 stay within the first 24, so day is 1 throughout.
    const sim::HourlyRow& r = rows[i];
    SCOPED_TRACE("hour " + std::to_string(r.hours));
    EXPECT_EQ(r.hours, static_cast<int>(i) + 1);
    EXPECT_EQ(r.day, 1);
    EXPECT_EQ(r.hour, (8 + r.hours) % 24);   // the first start is at 08:00
    EXPECT_EQ(r.earned - r.spent, r.money);  // a new player starts with nothing
    EXPECT_LE(r.kinds, 20);
    // 15 is the whole shop: six gimmicks, six decorations and three signboards.
    EXPECT_LE(r.items, 15);
    // The first row has no earlier row to compare with.
    if (i == 0) continue;
    // These columns are running totals or a level that does not fall, so they may stand still but
    // not drop. Money is left out because a purchase lowers it.
    const sim::HourlyRow& b = rows[i - 1];
    EXPECT_GE(r.earned, b.earned);
    EXPECT_GE(r.spent, b.spent);
    EXPECT_GE(r.visitors, b.visitors);
    EXPECT_GE(r.playedMinutes, b.playedMinutes);
    EXPECT_GE(r.level, b.level);
  }
  // The tour (a few minutes) and one five-minute visit around 12:30; away otherwise.
  EXPECT_GT(rows.back().playedMinutes, 5);
  // The upper bound shows that time away is not counted as played: six hours on the clock are 360
  // minutes, of which under 20 are play.
  EXPECT_LT(rows.back().playedMinutes, 20);
  EXPECT_GE(rows.back().items, 1);     // the tour's gimmick
  EXPECT_GE(rows.back().visitors, 2);  // the tour's two

  // The simulator has exited by now, so this opens the save as it was left on disk. The data
  // folder is still there because the run was not given --remove-data. The last row and the save
  // must agree, or the CSV would describe a different game from the one that was saved.
  engine::KeyValueStore store;
  ASSERT_TRUE(store.open((root_ / "data" / "save.sqlite").string()));
  EXPECT_EQ(store.getIntegerForKey("TUTORIAL"), 1);
  EXPECT_EQ(store.getIntegerForKey("HYOBAN", 1), rows.back().level);
  EXPECT_EQ(store.getIntegerForKey("MONEY"), rows.back().money);
  EXPECT_EQ(store.getIntegerForKey("ESA"), rows.back().food);
}

// Runs a and b differ in nothing but their file and folder names, and c in its seed as well.
TEST_F(SimRun, TheSameSeedGivesTheSameRowsAndAnotherSeedOthers) {
  // A casual day: the tour, three visits with their date answers, away bonus and rewards.
  for (const char* run : {"a", "b"}) {
    // Each run gets a data folder of its own, so the second starts as a new player and does not
    // pick up the first one's save.
    ASSERT_EQ(sim(std::string("player --strategy casual --seed 5 --days 1 --remove-data --csv ") +
                  q(std::string(run) + ".csv") + " --data " + q(std::string("data-") + run)),
              0)
        << output();
  }
  ASSERT_EQ(sim("player --strategy casual --seed 6 --days 1 --csv " + q("c.csv") + " --data " +
                q("data-c")),
            0)
      << output();
  const std::string a = slurp(root_ / "a.csv");
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 1 + 24);  // header and 24 hours
  // The files are compared as text, so a difference in number formatting or row order fails as
  // surely as a different value.
  EXPECT_EQ(a, slurp(root_ / "b.csv"));
  EXPECT_NE(a, slurp(root_ / "c.csv"));
  // --remove-data takes the player's data folder away after the run, while the CSV beside it
  // stays.
  EXPECT_FALSE(fs::exists(root_ / "data-a"));
  // The flyers and the food tweet went through their date answers.
  const engine::Result<std::vector<sim::HourlyRow>> read =
      sim::readRows((root_ / "a.csv").string());
  ASSERT_TRUE(read.ok()) << read.why();
  const std::vector<sim::HourlyRow>& rows = *read;
  // Rewards is a running count, so the last row holds the day's total.
  EXPECT_GE(rows.back().rewards, 4);
}

// The same run is played whole and as two slices, and the merged slices must match the whole byte
// for byte. 0.125 days is three hours, which keeps the three runs short.
TEST_F(SimRun, SlicesRunAsSeparateProcessesMergeIntoTheWholeRun) {
  // Every run here must share these settings, seed included, since the merge refuses slices whose
  // runs differ. The trailing space lets further flags be appended directly.
  const std::string common =
      "run --players 3 --days 0.125 --strategies casual,idle --seed 9 --no-plots --quiet --jobs 2 ";
  ASSERT_EQ(sim(common + "--out " + q("whole")), 0) << output();
  // The two slices at once, each a process of its own.
  const std::string both = std::string("'") + NEKO_SIM_BINARY + "' " + common +
                           "--shard 1/2 --out " + q("s1") + " >/dev/null 2>&1 & '" +
                           NEKO_SIM_BINARY + "' " + common + "--shard 2/2 --out " + q("s2") +
                           " >/dev/null 2>&1; s2=$?; wait $!; exit $s2";
  // The first slice runs in the background and the second in the foreground. The second's status
  // is kept in s2 before wait replaces $?, and wait holds the shell until the first slice has
  // ended too, so both folders are finished when they are read below.
  ASSERT_EQ(std::system(both.c_str()), 0);

  std::set<std::string> whole;
  for (const auto& e : fs::directory_iterator(root_ / "whole" / "players")) {
    whole.insert(e.path().filename().string());
  }
  EXPECT_EQ(whole.size(), 6u);  // three players of each strategy
  // Counted with duplicates, unlike the set above, so a player found in both slices raises the
  // total.
  size_t inSlices = 0;
  for (const char* s : {"s1", "s2"}) {
    for (const auto& e : fs::directory_iterator(root_ / s / "players")) {
      ++inSlices;
      EXPECT_EQ(whole.count(e.path().filename().string()), 1u);
    }
  }
  EXPECT_EQ(inSlices, 6u);  // each player in one slice only

  ASSERT_EQ(sim("merge --no-plots --out " + q("merged") + " " + q("s1") + " " + q("s2")), 0)
      << output();
  for (const std::string& f : whole) {
    // slurp gives an empty string for a file that does not exist, so a player lost in the merge
    // shows up here as a difference.
    EXPECT_EQ(slurp(root_ / "merged" / "players" / f), slurp(root_ / "whole" / "players" / f)) << f;
  }
  for (const char* f : {"summary.json", "summary.txt", "bands.csv"}) {
    EXPECT_EQ(slurp(root_ / "merged" / f), slurp(root_ / "whole" / f)) << f;
  }
  // run.json is checked by field instead of against the whole run's file, because it records which
  // slices went into the folder.
  const nlohmann::json run = nlohmann::json::parse(slurp(root_ / "merged" / "run.json"));
  EXPECT_EQ(run["shards_run"], nlohmann::json::array({1, 2}));

  // A slice of another run is refused.
  ASSERT_EQ(sim("run --players 1 --days 0.05 --seed 9 --strategies idle --no-plots --quiet --shard "
                "1/2 --out " +
                q("other")),
            0);
  // The other slice has the same seed and the same 1/2 as s1, but fewer players, fewer days and
  // one strategy. Matching seed and slice number are therefore not enough to be merged.
  EXPECT_EQ(sim("merge --no-plots --out " + q("mixed") + " " + q("s1") + " " + q("other")), 2);
  EXPECT_NE(output().find("a slice of another run"), std::string::npos);
}

// The input is made up, so the plot script is tested without playing a game. The inner block
// matters: it closes both streams, and so flushes them, before the script reads the files.
TEST_F(SimRun, PlotsAreDrawnFromTheBands) {
  {
    std::ofstream bands(root_ / "bands.csv");
    bands << "strategy,hours,metric,p10,p50,p90\n";
    for (const char* s : {"idle", "casual", "devoted"}) {
      for (const char* m :
           {"level", "kinds", "items", "money", "spent", "earned", "hours_played"}) {
        // 48 hours match the two days of the ledger below. The three percentiles are h, 2h and 3h,
        // so at hour 10 the band runs from 10 to 30 around 20 and is not flat.
        for (int h = 1; h <= 48; ++h)
          bands << s << ',' << h << ',' << m << ',' << h << ',' << 2 * h << ',' << 3 * h << '\n';
      }
    }
    std::ofstream ledger(root_ / "ledger.csv");
    ledger << "strategy,day,flow,source,mean\n";
    for (const char* s : {"idle", "casual", "devoted"}) {
      for (int d = 1; d <= 2; ++d) {
        ledger << s << ',' << d << ",exp,cats_1star," << 100 * d << '\n'
               << s << ',' << d << ",exp,scares_1," << 50 * d << '\n'
               << s << ',' << d << ",earned,fees," << 1000 * d << '\n'
               << s << ',' << d << ",spent,food," << 500 << '\n';
      }
    }
  }
  // The system's own Python is preferred, and whichever python3 is on the PATH is used otherwise.
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  // q("") is the test folder itself, where the two CSV files were just written. The script's
  // messages go to plot.txt, to be shown if it fails.
  const std::string line =
      python + " '" + NEKO_SIM_PLOT_SCRIPT + "' " + q("") + " >" + q("plot.txt") + " 2>&1";
  ASSERT_EQ(std::system(line.c_str()), 0) << slurp(root_ / "plot.txt");
  for (const char* png :
       {"level.png", "kinds.png", "money.png", "overview.png", "level_by_hours.png",
        "exp_sources.png", "money_flows.png", "money_sinks.png"}) {
    const std::string bytes = slurp(root_ / "plots" / png);
    EXPECT_GT(bytes.size(), 1000u) << png;
    // These eight bytes are the signature that opens every PNG file. A missing plot reads as an
    // empty string, for which substr(0, 8) is valid and simply compares unequal.
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << png;
  }
}

TEST_F(SimRun, BadCommandLinesAreRefusedWithTheReason) {
  struct Case {
    const char* args;
    const char* reason;
  };
  // Each case pairs arguments with a fragment of the expected message. Some sit just past a limit:
  // 0.0001 days is under nine seconds where an hour is the least, 25 is no clock hour, three
  // sessions of 600 minutes make 1,800 of a day's 1,440, and slice 3 of 2 does not exist.
  const Case cases[] = {
      {"run --players 0", "--players must be from 1"},
      {"run --days -1", "--days must be at least 1/24"},
      {"run --days 0.0001", "--days must be at least 1/24"},
      {"run --strategies idle,casual,idle", "strategy \"idle\" is named twice"},
      {"run --shopping cheap", "shopping must be"},
      {"run --session-hours 8,25", "session_hours must be clock hours"},
      {"run --session-minutes 600 --sessions-per-day 3", "more than a day"},
      {"run --rewards maybe", "--rewards must be yes or no"},
      {"run --tables /nonexistent.json", "--tables: cannot read"},
      {"compare onlyone", "compare needs two run folders"},
      {"run --resume --days 3", "--days cannot change them"},
      {"run --strategies idle,lazy", "unknown strategy \"lazy\""},
      {"run --shard 3/2", "--shard must be K/N"},
      {"run --save /nonexistent/save.sqlite", "no save file"},
      {"run --assets /nonexistent", "no asset folder"},
      {"merge --out x", "merge needs --out DIR and the slices"},
      {"fly", "unknown command \"fly\""},
  };
  for (const Case& c : cases) {
    // The arguments go through a shell, so a new case needs shell quoting for spaces or special
    // characters.
    EXPECT_EQ(sim(c.args), 2) << c.args;
    EXPECT_NE(output().find(c.reason), std::string::npos) << c.args << "\n" << output();
  }
}

}  // namespace
