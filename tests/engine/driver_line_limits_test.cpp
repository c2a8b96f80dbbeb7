// Driver lines whose size or nesting would cost more than a line is worth: each is answered
// {"ok":false} with the reason before it is parsed, and the driver goes on with the next.
#include <gtest/gtest.h>

#include <string>

#include "engine/driver/driver_session.h"
#include "tests/engine/driver_fixture.h"

namespace driver_test {

TEST_F(DriverTest, LinesTooLongOrTooDeepAreRefusedAndTheDriverGoesOn) {
  launch();
  const std::string state = R"({"cmd":"state"})";
  struct Row {
    const char* what;
    std::string line;
    const char* error;  // part of the answer's error
  };
  const size_t over = engine::headless::kMaxLineBytes + 1;
  const Row rows[] = {
      {"a line of nested lists", std::string(over, '['), "longer than"},
      {"a flat text too long", "{\"cmd\":\"" + std::string(over, 'x') + "\"}", "longer than"},
      {"lists nested 65 deep", std::string(65, '[') + std::string(65, ']'), "deeper than"},
      {"objects nested in a command",
       R"({"cmd":"tap","x":)" + std::string(100, '[') + "1" + std::string(100, ']') + "}",
       "deeper than"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto answers = drive(row.line + "\n" + state + "\n");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["ok"], false);
    EXPECT_NE(answers[0].value("error", "").find(row.error), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1]["ok"], true);
  }
  // Brackets inside a text are no nesting, and 64 levels are still read.
  const auto inText = drive(R"({"cmd":"fly","x":")" + std::string(1000, '[') + "\"}\n");
  EXPECT_NE(inText.at(0).value("error", "").find("unknown command"), std::string::npos);
  const auto deep = drive(std::string(64, '[') + std::string(64, ']') + "\n");
  EXPECT_NE(deep.at(0).value("error", "").find("JSON object"), std::string::npos);
}

}  // namespace driver_test
