// Headless drawing: frames are drawn only when a screen capture waits for one, and then the
// capture writes a real PNG of the scene in the writable directory.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/capture.h"
#include "engine/core/director.h"
#include "engine/core/renderer.h"
#include "engine/services/image.h"
#include "tests/engine/driver_fixture.h"

namespace driver_test {
namespace {

// Counts the draws instead of making them. readPixels hands back a white 2 x 2 image (2 * 2 * 4 =
// 16 bytes of 255), so a capture can succeed with nothing really drawn.
class CountingRenderer : public engine::Renderer {
 public:
  void draw(engine::Scene&) override { ++draws; }
  bool readPixels(engine::Image& out) override {
    out.assign(2, 2, std::vector<uint8_t>(16, 255));
    return true;
  }
  int draws = 0;
};

TEST_F(DriverTest, WithDrawOnDemandOnlyAFrameACaptureWaitsForIsDrawn) {
  launch();
  engine::Director& d = engine::Director::getInstance();
  auto counting = std::make_unique<CountingRenderer>();
  // Taken before the move, because the director owns the renderer from then on. The pointer is
  // good only while the director keeps it.
  CountingRenderer* renderer = counting.get();
  d.adoptRenderer(std::move(counting));
  d.setDrawOnDemand(true);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(d.mainLoop(1.0 / 60));
  EXPECT_EQ(renderer->draws, 0);
  bool ok = false;
  engine::captureScreen([&](bool success, const std::string&) { ok = success; }, "a.png");
  // Two frames run but only one is drawn, so a capture that has been served does not keep later
  // frames drawing.
  ASSERT_TRUE(d.mainLoop(1.0 / 60));
  ASSERT_TRUE(d.mainLoop(1.0 / 60));
  EXPECT_EQ(renderer->draws, 1);
  EXPECT_TRUE(ok);
  // With the switch off a frame is drawn although no capture waits, which takes the count from 1
  // to 2.
  d.setDrawOnDemand(false);
  ASSERT_TRUE(d.mainLoop(1.0 / 60));
  EXPECT_EQ(renderer->draws, 2);
}

// A capture belongs to the node that asked: freed before the frame is drawn, the file is
// still written but the closure never runs.
TEST_F(DriverTest, ACaptureWhoseOwnerWasFreedIsWrittenButItsClosureDropped) {
  launch();
  auto gone = engine::Node::create();
  auto kept = engine::Node::create();
  std::vector<std::string> ran;
  // Both requests are alike except for the owner, so only the owner's fate can explain a
  // difference in the results.
  for (engine::Node* owner : {gone.get(), kept.get()}) {
    engine::captureScreen(
        [&ran, owner](bool, const std::string& path) {
          // The tag is read when the closure runs, not when the capture is asked for, hence the 3
          // set later. For the freed node this would read a dead pointer, so its closure must not
          // run.
          ran.push_back(std::to_string(owner->getTag()) + ":" +
                        std::filesystem::path(path).filename().string());
        },
        owner == gone.get() ? "gone.png" : "kept.png", owner);
  }
  kept->setTag(3);
  // Frees the owner after its request but before the step below draws the frame.
  gone.reset();
  ask({{"cmd", "step"}, {"frames", 1}});
  EXPECT_EQ(ran, (std::vector<std::string>{"3:kept.png"}));
  EXPECT_TRUE(std::filesystem::exists(root_ / "data" / "gone.png"));
  EXPECT_TRUE(std::filesystem::exists(root_ / "data" / "kept.png"));
}

TEST_F(DriverTest, HeadlessCaptureSavesTheDrawnSceneInTheWritableDirectory) {
  launch();
  std::vector<std::pair<bool, std::string>> calls;
  // Only a bare file name is given. The closure receives the full path, which the test compares
  // with the writable directory.
  engine::captureScreen([&](bool ok, const std::string& p) { calls.emplace_back(ok, p); },
                        "shot.png");
  // One frame is enough: by the time the step is answered, the picture is drawn and written and
  // the closure has run.
  const auto answer = ask({{"cmd", "step"}, {"frames", 1}});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].first);
  const std::filesystem::path want = root_ / "data" / "shot.png";
  EXPECT_EQ(std::filesystem::path(calls[0].second), want);

  engine::Image shot;
  ASSERT_TRUE(shot.load(want.string()));
  // 480 points across at two pixels a point; the visible height is 960 points.
  EXPECT_EQ(shot.width(), 960);
  EXPECT_EQ(shot.height(), 1920);
  // The grey picture (scaled 2, under a half-transparent holder at (100, 200)) shows there,
  // on the black of an empty frame elsewhere.
  auto at = [&](float x, float y) {
    // Turns scene points, with y upwards, into image pixels, with rows from the top, and returns
    // the first of the pixel's four bytes. For (110, 220) px is 220 and py is 1920 - 1 - 440 =
    // 1479. Nothing checks the range, so the point must lie inside 480 x 960.
    const int px = static_cast<int>(x * 2);
    const int py = shot.height() - 1 - static_cast<int>(y * 2);
    return shot.pixels()[(static_cast<size_t>(py) * shot.width() + px) * 4];
  };
  // (110, 220) is the centre of the picture's box, which starts at (90, 210) and measures 40 x 20.
  // The bound is loose because the grey is blended with the black behind it.
  EXPECT_GT(at(110, 220), 20);
  EXPECT_EQ(at(400, 800), 0);
}

TEST_F(DriverTest, ScreenshotDrawsTheSceneAsItStandsWithoutRunningAFrame) {
  launch();
  const std::string path = (root_ / "now.png").string();
  // The path is pasted into the JSON as it is, so it must hold no quotes or backslashes. The last
  // step asks for zero frames, just to read the time again after the screenshot.
  const auto answers = drive(
      "{\"cmd\":\"step\",\"frames\":3}\n"
      "{\"cmd\":\"screenshot\",\"path\":\"" +
      path +
      "\"}\n"
      "{\"cmd\":\"step\",\"frames\":0}\n");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[1], (nlohmann::json{{"ok", true}, {"path", path}, {"size", {960, 1920}}}));
  EXPECT_EQ(answers[2]["time"], answers[0]["time"]);  // no game time passed
  // The app counted only the three stepped frames, none for the screenshot.
  EXPECT_EQ(app_.frames, 3);
  engine::Image shot;
  ASSERT_TRUE(shot.load(path));
  EXPECT_EQ(shot.width(), 960);
}

TEST_F(DriverTest, ScreenshotErrorsAnswerWhyAndTheDriverGoesOn) {
  launch();
  const std::string missingDir = (root_ / "no" / "such" / "dir" / "x.png").string();
  const std::string link = (root_ / "link.png").string();
  // Writing through this link would succeed and leave no trace, so only an explicit check of the
  // path can give the expected error.
  std::filesystem::create_symlink("/dev/null", link);
  const struct {
    const char* name;
    nlohmann::json command;
    const char* error;  // a part of the answer's error
  } cases[] = {
      {"no path", {{"cmd", "screenshot"}}, "missing \"path\""},
      {"empty path", {{"cmd", "screenshot"}, {"path", ""}}, "non-empty text"},
      {"path not a text", {{"cmd", "screenshot"}, {"path", 5}}, "non-empty text"},
      {"folder missing", {{"cmd", "screenshot"}, {"path", missingDir}}, "No such file"},
      {"a folder stands there", {{"cmd", "screenshot"}, {"path", root_.string()}}, "folder"},
      {"a symbolic link stands there", {{"cmd", "screenshot"}, {"path", link}}, "symbolic link"},
  };
  for (const auto& c : cases) {
    const auto a = ask(c.command);
    EXPECT_EQ(a["ok"], false) << c.name;
    // Looks for a part of the message, since the rest may vary. A missing "error" counts as empty
    // text and fails the check instead of throwing.
    EXPECT_NE(a.value("error", "").find(c.error), std::string::npos) << c.name << ": " << a.dump();
  }
  // A refused screenshot leaves the disk as it was: no folders are made for the missing path, and
  // the link is neither replaced nor pointed elsewhere.
  EXPECT_FALSE(std::filesystem::exists(missingDir));
  EXPECT_EQ(std::filesystem::read_symlink(link), "/dev/null");
  EXPECT_EQ(ask({{"cmd", "step"}, {"frames", 1}})["ok"], true);
}

}  // namespace
}  // namespace driver_test
