// The event record: kept packed, given back as recorded, bounded when asked.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/services/events.h"

namespace {

using nlohmann::json;

// The director is one object for the whole process, so it is reset on both sides of each test. The
// tests expect a time of 0.0 on their events, and no state may pass from one to the next.
class EventRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    rec_.enable(true);
  }
  void TearDown() override { engine::Director::getInstance().reset(); }
  engine::EventRecorder rec_;
};

TEST_F(EventRecordTest, EventsComeBackAsTheyWereRecorded) {
  // Covers the kinds of value an event can hold, among them the largest unsigned 64-bit number, an
  // empty text in a list, null, and two bytes that are not valid UTF-8.
  const json fields = {{"path", "sound/Kya.ogg"},
                       {"loop", false},
                       {"pitch", 1.0f},
                       {"pan", -0.25},
                       {"gain", 0.1},
                       {"args", {"a", "ねこ", ""}},
                       {"status", -1},
                       {"big", 18446744073709551615ULL},
                       {"raw", std::string("\xff\xfe", 2)},
                       {"none", nullptr}};
  rec_.record("sound", fields);
  rec_.record("audio_end", json::object());
  rec_.record("log", {{"t", 99}, {"type", "not mine"}, {"text", "x"}});
  const auto events = rec_.take();
  ASSERT_EQ(events.size(), 3u);
  json expected = fields;
  expected["t"] = 0.0;
  expected["type"] = "sound";
  EXPECT_EQ(events[0], expected);
  // json's == compares numbers by value, so 1 equals 1.0. The printed forms differ, which catches
  // a number that came back as another type. The replace handler is needed because dump() throws
  // on the invalid bytes in "raw" by default.
  EXPECT_EQ(events[0].dump(-1, ' ', false, json::error_handler_t::replace),
            expected.dump(-1, ' ', false, json::error_handler_t::replace));
  EXPECT_EQ(events[1], (json{{"t", 0.0}, {"type", "audio_end"}}));
  // "t" and "type" are the recorder's own.
  EXPECT_EQ(events[2], (json{{"t", 0.0}, {"type", "log"}, {"text", "x"}}));
  EXPECT_TRUE(rec_.take().empty());
}

TEST_F(EventRecordTest, ABoundKeepsTheNewestAndCountsTheRest) {
  rec_.setLimit(4);
  for (int i = 0; i < 1000; ++i) rec_.record("log", {{"text", std::to_string(i)}});
  EXPECT_EQ(rec_.size(), 4u);
  // 1000 recorded less the 4 kept.
  EXPECT_EQ(rec_.dropped(), 996u);
  // The packed record stays the size of what it holds, however long the run.
  EXPECT_LT(rec_.packedBytes(), 4u * 64);
  const auto events = rec_.take();
  ASSERT_EQ(events.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(events[static_cast<size_t>(i)]["text"], std::to_string(996 + i));
  // Taking the events also sets the count of dropped ones back to zero.
  EXPECT_EQ(rec_.dropped(), 0u);

  // Lowering the bound drops at once; no bound keeps everything.
  for (int i = 0; i < 3; ++i) rec_.record("log", {{"text", "a"}});
  // Three are held, so a bound of 1 drops two without waiting for the next record.
  rec_.setLimit(1);
  EXPECT_EQ(rec_.size(), 1u);
  EXPECT_EQ(rec_.dropped(), 2u);
  // Zero means no bound. The one event still held and the 50 new ones make 51.
  rec_.setLimit(0);
  for (int i = 0; i < 50; ++i) rec_.record("log", {{"text", "b"}});
  EXPECT_EQ(rec_.take().size(), 51u);
}

TEST_F(EventRecordTest, OffOrSilencedRecordsNothing) {
  rec_.enable(false);
  rec_.record("log", {{"text", "x"}});
  EXPECT_TRUE(rec_.take().empty());
  // Silence outranks enable: turning the recorder on afterwards leaves enabled() false.
  rec_.silence(true);
  rec_.enable(true);
  EXPECT_FALSE(rec_.enabled());
  rec_.record("log", {{"text", "x"}});
  EXPECT_TRUE(rec_.take().empty());
}

}  // namespace
