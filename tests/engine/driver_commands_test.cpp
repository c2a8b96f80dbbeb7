// The driver's commands: step, background/foreground, bad input, store, events, state, quit.
#include <cmath>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "engine/services/store.h"

namespace driver_test {
namespace {

using nlohmann::json;

// One command to a line, as the driver reads them. dump() escapes line breaks inside strings, so a
// command cannot spill onto a second line.
std::string lines(const std::vector<json>& commands) {
  std::string s;
  for (const json& c : commands) s += c.dump() + "\n";
  return s;
}

TEST_F(DriverTest, StepRunsWholeFramesOfOneSixtiethSecond) {
  launch();
  struct Case {
    json command;
    int frames;
  };
  // Seconds are rounded up to whole frames, but not for mere floating-point error: 2/60 s + 0.0001
  // s is 2.006 frames and runs 3, while 0.1 s is exactly 6 and 1/60 s exactly 1.
  const std::vector<Case> cases = {
      {{{"cmd", "step"}, {"seconds", 1}}, 60},
      {{{"cmd", "step"}, {"seconds", 0.01}}, 1},
      {{{"cmd", "step"}, {"seconds", 0}}, 0},
      {{{"cmd", "step"}, {"seconds", 0.5}}, 30},
      {{{"cmd", "step"}, {"seconds", 1.0 / 60}}, 1},
      {{{"cmd", "step"}, {"seconds", 0.1}}, 6},
      {{{"cmd", "step"}, {"seconds", 2.0 / 60 + 1e-4}}, 3},
      {{{"cmd", "step"}, {"frames", 7}}, 7},
      {{{"cmd", "step"}, {"frames", 0}}, 0},
  };
  std::vector<json> commands;
  for (const Case& c : cases) commands.push_back(c.command);
  const auto answers = drive(lines(commands));
  ASSERT_EQ(answers.size(), cases.size());
  int total = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].command.dump());
    // The answered time counts from the launch, not from the command, so it is compared with the
    // running sum: 61/60 s after the second case, and 108 frames or 1.8 s after the last.
    total += cases[i].frames;
    EXPECT_EQ(answers[i]["ok"], true);
    EXPECT_EQ(answers[i]["frames"], cases[i].frames);
    EXPECT_NEAR(answers[i]["time"].get<double>(), total / 60.0, 1e-9);
  }
  EXPECT_EQ(app_.frames, total);
  // A set device clock moves with game time.
  EXPECT_NEAR(engine::Director::getInstance().clock().now(), 1000 + total / 60.0, 1e-6);
}

TEST_F(DriverTest, InTheBackgroundStepOnlyAdvancesTheDeviceClock) {
  launch();
  const auto a = drive(lines({
      {{"cmd", "step"}, {"seconds", 1}},
      {{"cmd", "background"}},
      {{"cmd", "background"}},  // the device tells once; a repeat changes nothing
      {{"cmd", "step"}, {"seconds", 5}},
      {{"cmd", "step"}, {"frames", 30}},
      {{"cmd", "state"}},
      {{"cmd", "foreground"}},
      {{"cmd", "step"}, {"seconds", 1}},
      {{"cmd", "state"}},
  }));
  ASSERT_EQ(a.size(), 9u);
  // Game time stays at 1.0 s through both background steps, since no frame runs.
  EXPECT_EQ(a[3]["frames"], 0);
  EXPECT_NEAR(a[3]["time"].get<double>(), 1.0, 1e-9);
  EXPECT_EQ(a[4]["frames"], 0);
  EXPECT_NEAR(a[4]["time"].get<double>(), 1.0, 1e-9);
  EXPECT_EQ(a[5]["state"]["frames"], 60);
  EXPECT_EQ(a[5]["state"]["backgrounds"], 1);
  // 1000 at launch, 1 s in the foreground, then 5 s and 30 frames (0.5 s) in the background:
  // 1006.5. The clock moves by the time asked for, even when no frame runs.
  EXPECT_NEAR(a[5]["state"]["clock"].get<double>(), 1000 + 1 + 5 + 0.5, 1e-6);
  EXPECT_EQ(a[7]["frames"], 60);
  EXPECT_NEAR(a[7]["time"].get<double>(), 2.0, 1e-9);
  EXPECT_EQ(a[8]["state"]["foregrounds"], 1);
  // The second in the foreground adds to both clocks, so the device clock is now 5.5 s further on
  // than game time: 1007.5 against 2.0.
  EXPECT_NEAR(a[8]["state"]["clock"].get<double>(), 1000 + 2 + 5 + 0.5, 1e-6);
}

TEST_F(DriverTest, StepRunsNoFrameWhileTheGameHasStoppedTheLoop) {
  launch();
  // Here the game stops the loop itself, without a background command. The step still succeeds
  // with 0 frames, and the device clock goes on by the full 2 s.
  engine::Director::getInstance().stopAnimation();
  const json a = ask({{"cmd", "step"}, {"seconds", 2}});
  EXPECT_EQ(a["ok"], true);
  EXPECT_EQ(a["frames"], 0);
  EXPECT_EQ(app_.frames, 0);
  EXPECT_NEAR(engine::Director::getInstance().clock().now(), 1002, 1e-6);
}

TEST_F(DriverTest, BadCommandsAnswerAnErrorAndTheDriverGoesOn) {
  launch();
  // From text that is not JSON, through missing or unknown commands, to single arguments with a
  // wrong type or range. A step takes seconds or frames but not both. An integer must fit 32 bits,
  // which 3000000000 does not, and a declared type must agree with the value, so 1.5 is no int.
  const std::vector<std::string> bad = {
      "not json",
      "{\"cmd\":\"step\"",
      "[1,2]",
      "{}",
      R"({"cmd":5})",
      R"({"cmd":"fly"})",
      R"({"cmd":"step"})",
      R"({"cmd":"step","seconds":1,"frames":60})",
      R"({"cmd":"step","seconds":-1})",
      R"({"cmd":"step","seconds":"1"})",
      R"({"cmd":"step","seconds":1e300})",
      R"({"cmd":"step","frames":1.5})",
      R"({"cmd":"step","frames":-3})",
      R"({"cmd":"step","frames":true})",
      R"({"cmd":"touch","phase":"pressed","points":[[1,2]]})",
      R"({"cmd":"touch","phase":"began"})",
      R"({"cmd":"touch","phase":"began","points":[]})",
      R"({"cmd":"touch","phase":"began","points":[[1]]})",
      R"({"cmd":"touch","phase":"began","points":[["a","b"]]})",
      R"({"cmd":"tap","x":1})",
      R"({"cmd":"tap","x":"1","y":2})",
      R"({"cmd":"http_hold","on":"yes"})",
      R"({"cmd":"http_hold"})",
      R"({"cmd":"set_clock","epoch":"soon"})",
      R"({"cmd":"set_clock","epoch":-5})",
      R"({"cmd":"store_set","value":1})",
      R"({"cmd":"store_set","key":"","value":1})",
      R"({"cmd":"store_set","key":"k"})",
      R"({"cmd":"store_set","key":"k","value":true})",
      R"({"cmd":"store_set","key":"k","value":[1]})",
      R"({"cmd":"store_set","key":"k","value":1.5,"type":"int"})",
      R"({"cmd":"store_set","key":"k","value":"1","type":"int"})",
      R"({"cmd":"store_set","key":"k","value":3000000000})",
      R"({"cmd":"store_set","key":"k","value":1,"type":"string"})",
      R"({"cmd":"store_set","key":"k","value":1,"type":"bool"})",
  };
  std::string script;
  for (const auto& b : bad) script += b + "\n\n";  // blank lines are not commands
  script += R"({"cmd":"state"})"
            "\n";
  const auto a = drive(script);
  // One answer for each bad line and one for the closing state command; the blank lines between
  // them must add none.
  ASSERT_EQ(a.size(), bad.size() + 1);
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(bad[i]);
    EXPECT_EQ(a[i]["ok"], false);
    // An ASSERT, because get<std::string>() below would throw on anything but a string.
    ASSERT_TRUE(a[i]["error"].is_string());
    EXPECT_FALSE(a[i]["error"].get<std::string>().empty());
  }
  EXPECT_EQ(a.back()["ok"], true);
  EXPECT_EQ(a.back()["state"]["frames"], 0);  // nothing ran, nothing was stored
  EXPECT_TRUE(engine::Director::getInstance().store().all().empty());
  // The clock has not moved either, so none of the refused steps or set_clock commands was carried
  // out in part.
  EXPECT_NEAR(engine::Director::getInstance().clock().now(), 1000, 1e-9);
}

TEST_F(DriverTest, StoreSetWritesTypedValuesAndFlushes) {
  launch();
  // Without a "type" the JSON number decides: 5 is stored as an integer, 2.5 as a double. With
  // one, 3 can be kept as a double and 7.0 as an int, because 7.0 is whole.
  const auto a = drive(lines({
      {{"cmd", "store_set"}, {"key", "MONEY"}, {"value", 5}},
      {{"cmd", "store_set"}, {"key", "EXP"}, {"value", 2.5}},
      {{"cmd", "store_set"}, {"key", "NAME"}, {"value", "ねこ屋敷"}},
      {{"cmd", "store_set"}, {"key", "SEC"}, {"value", 3}, {"type", "double"}},
      {{"cmd", "store_set"}, {"key", "LEVEL"}, {"value", 7.0}, {"type", "int"}},
      {{"cmd", "store_set"}, {"key", "CODE"}, {"value", "12"}, {"type", "string"}},
      {{"cmd", "store_set"}, {"key", "MONEY"}, {"value", -2147483648LL}},
      {{"cmd", "store"}},
  }));
  ASSERT_EQ(a.size(), 8u);
  // Stops one short, as the last answer carries the store itself.
  for (size_t i = 0; i + 1 < a.size(); ++i) EXPECT_EQ(a[i], json({{"ok", true}})) << i;
  const json& s = a.back()["store"];
  // Seven writes but six keys: the second MONEY replaces the first.
  EXPECT_EQ(s.size(), 6u);
  EXPECT_TRUE(s["MONEY"].is_number_integer());
  EXPECT_EQ(s["MONEY"], -2147483648LL);
  EXPECT_TRUE(s["EXP"].is_number_float());
  EXPECT_EQ(s["EXP"], 2.5);
  EXPECT_EQ(s["NAME"], "ねこ屋敷");
  EXPECT_TRUE(s["SEC"].is_number_float());
  EXPECT_EQ(s["SEC"], 3.0);
  EXPECT_TRUE(s["LEVEL"].is_number_integer());
  EXPECT_EQ(s["LEVEL"], 7);
  EXPECT_EQ(s["CODE"], "12");

  // Flushed: another reader of the file sees every value with its type.
  engine::KeyValueStore again;
  // The game is still running with its own store open, so the values must have reached the file by
  // the time store_set answered.
  ASSERT_TRUE(again.open((root_ / "data" / "save.sqlite").string()));
  // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
  // have a wider type. The fallback 1 differs from the expected value, so a missing key would
  // show.
  EXPECT_EQ(again.getIntegerForKey("MONEY", 1), -2147483647 - 1);
  EXPECT_EQ(again.getDoubleForKey("SEC", 0), 3.0);
  EXPECT_EQ(again.getIntegerForKey("LEVEL", 0), 7);
  EXPECT_EQ(again.getStringForKey("NAME", ""), "ねこ屋敷");
  EXPECT_EQ(again.getStringForKey("CODE", ""), "12");
}

TEST_F(DriverTest, EventsComeInOrderWithTheirMomentsAndOnlyOnce) {
  launch();
  const auto a = drive(lines({
      {{"cmd", "events"}},
      {{"cmd", "step"}, {"seconds", 1}},
      {{"cmd", "tap"}, {"x", 240}, {"y", 480}},
      {{"cmd", "events"}},
      {{"cmd", "events"}},
  }));
  ASSERT_EQ(a.size(), 5u);
  // The first call holds what happened before it, the running scene among it.
  bool sawScene = false;
  // Only the scene event is looked for; others may stand beside it.
  for (const json& e : a[0]["events"]) {
    if (e["type"] == "scene") {
      sawScene = true;
      EXPECT_EQ(e["name"], "test");
    }
  }
  EXPECT_TRUE(sawScene);

  std::vector<double> ticks;
  double last = 0;
  bool tapped = false;
  // Holds the events since the first "events" command: those of the step and of the tap.
  for (const json& e : a[3]["events"]) {
    ASSERT_TRUE(e["t"].is_number());
    // Times may be equal but must not go back; the small margin allows for rounding.
    EXPECT_GE(e["t"].get<double>(), last - 1e-9);
    last = e["t"].get<double>();
    if (e["type"] == "log" && e["text"] == "tick") ticks.push_back(last);
    if (e["type"] == "log" && e["text"] == "tapped") {
      tapped = true;
      EXPECT_NEAR(last, 1.0, 1e-9);  // between frames: the end of the last one
    }
  }
  // A closure's event carries the closure's own moment, not its frame's end.
  ASSERT_EQ(ticks.size(), 4u);
  for (size_t i = 0; i < ticks.size(); ++i)
    EXPECT_NEAR(ticks[i], 0.25 * static_cast<double>(i + 1), 1e-9);
  EXPECT_TRUE(tapped);
  // The command before this one took everything, and no time has passed since.
  EXPECT_EQ(a[4]["events"], json::array());
}

TEST_F(DriverTest, ABoundedRecordKeepsTheNewestEventsAndSaysHowManyWentFirst) {
  options_.eventLimit = 3;
  launch();
  // Asked in time, the answer is as ever: no count of dropped events.
  const auto early = drive(lines({{{"cmd", "events"}}}));
  ASSERT_EQ(early.size(), 1u);
  EXPECT_FALSE(early[0].contains("dropped"));

  // This run of the driver notes the scene first, then two seconds bring eight ticks, one
  // every 0.25 s: of the nine events only the last three are kept.
  const auto a = drive(lines({
      {{"cmd", "step"}, {"seconds", 2}},
      {{"cmd", "events"}},
      {{"cmd", "events"}},
  }));
  ASSERT_EQ(a.size(), 3u);
  const json& events = a[1]["events"];
  ASSERT_EQ(events.size(), 3u);
  // Ticks 6, 7 and 8 remain, at 1.5, 1.75 and 2.0 s.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i]["text"], "tick");
    EXPECT_NEAR(events[i]["t"].get<double>(), 1.5 + 0.25 * static_cast<double>(i), 1e-9);
  }
  // Nine events less the three kept. The count goes with the answer that reports it, so the next
  // answer has none.
  EXPECT_EQ(a[1]["dropped"], 6);
  EXPECT_EQ(a[2]["events"], json::array());
  EXPECT_FALSE(a[2].contains("dropped"));
}

TEST_F(DriverTest, WithoutRecordingEventsAnswersNothing) {
  // SetUp leaves recordEvents on, so this also shows that eventsOff wins over it. The step and the
  // tap would both have logged otherwise.
  options_.eventsOff = true;
  launch();
  const auto a = drive(lines({
      {{"cmd", "step"}, {"seconds", 1}},
      {{"cmd", "tap"}, {"x", 240}, {"y", 480}},
      {{"cmd", "events"}},
  }));
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[2]["ok"], true);
  EXPECT_EQ(a[2]["events"], json::array());
}

TEST_F(DriverTest, StateAnswersSceneStateAndCommon) {
  launch();
  const json a = ask({{"cmd", "state"}});
  EXPECT_EQ(a["ok"], true);
  EXPECT_EQ(a["scene"], "test");
  EXPECT_EQ(a["state"]["frames"], 0);
  // The answer passes on unchanged what the host's commonState() returns.
  EXPECT_EQ(a["common"], json({{"soundFlg", 0}}));
}

TEST_F(DriverTest, SetClockSetsTheDeviceClockThatThenMovesWithGameTime) {
  launch();
  const auto a = drive(lines({
      {{"cmd", "set_clock"}, {"epoch", 1700000000.5}},
      {{"cmd", "state"}},
      {{"cmd", "step"}, {"seconds", 2}},
      {{"cmd", "state"}},
  }));
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0], json({{"ok", true}}));
  EXPECT_NEAR(a[1]["state"]["clock"].get<double>(), 1700000000.5, 1e-6);
  // The new time is only a starting point; the 2 s step is added to it, fraction included.
  EXPECT_NEAR(a[3]["state"]["clock"].get<double>(), 1700000002.5, 1e-6);
}

TEST_F(DriverTest, QuitAnswersAndStopsReading) {
  launch();
  const auto a = drive(lines({{{"cmd", "quit"}}, {{"cmd", "step"}, {"seconds", 1}}}));
  // The step after quit gets no answer and runs no frame, though it was already in the input.
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], json({{"ok", true}}));
  EXPECT_EQ(app_.frames, 0);
  EXPECT_TRUE(drive("").empty());  // end of input: exit 0 without an answer
}

TEST_F(DriverTest, TextsThatAreNotUtf8StillGiveOneJsonLine) {
  launch();
  // The byte FF cannot occur in UTF-8, and the JSON library's strict dump() would throw on such a
  // string.
  app_.label->setString("bad \xff byte");
  const json a = ask({{"cmd", "nodes"}});
  bool found = false;
  for (const json& n : a["nodes"]) {
    // value() with a default, because a node need not have a "member" entry.
    if (n.value("member", "") == "moneyLabel") {
      found = true;
      // The bad byte becomes U+FFFD, the replacement character, in UTF-8 EF BF BD. The text around
      // it is kept.
      EXPECT_EQ(n["text"], "bad \xEF\xBF\xBD byte");
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace driver_test
