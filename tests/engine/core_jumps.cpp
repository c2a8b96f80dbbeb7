// Jumps over frames: Director::advance with jumps gives what running every frame gives. One
// small world plays both ways in the same chunks: moving, scaling and fading nodes, callbacks
// that read other nodes in the middle of their moves, a tick whose rounds mostly only count,
// an update that tells when it next has work, queued touches that hit-test a moving node, and
// a set device clock. Every callback and every chunk's end is written down; the two records
// must be the same, and the jumping run must have run far fewer frames.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/action_manager.h"
#include "engine/core/touch.h"
#include "engine/services/clock.h"
#include "tests/engine/core_fixture.h"

namespace engine::testing {
namespace {

using namespace engine::act;

std::string fmt(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// An update with work at whole seconds only: it counts the seconds passed (its value at any
// frame is worked out from game time) and writes each new whole second down.
class Seconds : public Node {
 public:
  explicit Seconds(std::vector<std::string>* log) : log_(log) {}
  void update(float) override {
    const double t = Director::getInstance().getGameTime();
    const auto whole = static_cast<long>(std::floor(t));
    if (whole != last_) {
      last_ = whole;
      log_->push_back("second " + std::to_string(whole) + " frame " +
                      std::to_string(Director::getInstance().getFrameCount()));
    }
  }
  double nextUpdateDue() const override { return static_cast<double>(last_ + 1) - 0.02; }

 private:
  std::vector<std::string>* log_;
  long last_ = -1;
};

class JumpTest : public CoreTest {
 protected:
  std::string where(const Node* n) const {
    return fmt(n->getPositionX()) + "," + fmt(n->getPositionY()) + " s" + fmt(n->getScaleX()) +
           " o" + std::to_string(n->getOpacity());
  }
  std::string stamp() const {
    return " f" + std::to_string(d().getFrameCount()) + " t" + fmt(d().now());
  }

  // Builds the world; everything it does is written to log_.
  void build() {
    d().clock().set(1'700'000'000);
    a_ = addNode();
    b_ = addNode();
    c_ = addNode();
    b_->setContentSize(Size(40, 40));
    b_->setPosition(100, 100);
    // b walks back and forth without end; its steps end every 1.3 s.
    b_->runAction(repeatForever(
        sequence(moveBy(1.3, Vec2(200, 30)), moveBy(1.3, Vec2(-200, -30)),
                 call([this] { log_.push_back("b round" + stamp() + " a " + where(a_)); }))));
    // a walks far, reading b on its way (b is later in the list of actions: it has not yet
    // moved in the frame when a's callbacks run).
    a_->runAction(
        sequence(moveTo(7.3, Vec2(400, 700)),
                 call([this] { log_.push_back("a there" + stamp() + " b " + where(b_)); }),
                 spawn(scaleTo(2.2, 3.0f), fadeOut(3.1)),
                 call([this] { log_.push_back("a faded" + stamp() + " b " + where(b_)); })));
    // c ticks every 0.1 s; only every 37th tick does something (reads a and b).
    c_->runAction(every(
        0.1,
        [this] {
          if (++ticks_ % 37 == 0)
            log_.push_back("tick " + std::to_string(ticks_) + stamp() + " a " + where(a_) + " b " +
                           where(b_) + " clock " + fmt(d().clock().now()));
        },
        [this] { return static_cast<uint64_t>(36 - ticks_ % 37); },
        [this](uint64_t n) { ticks_ += static_cast<int>(n); }));
    seconds_ = add(std::make_unique<Seconds>(&log_));
    seconds_->scheduleUpdate();
    TouchListener l;
    l.onTouchesBegan = [this](const std::vector<Touch*>& t) {
      const bool hit = b_->getBoundingBox().containsPoint(t[0]->getLocation());
      log_.push_back(std::string("touch ") + (hit ? "hits" : "misses") + " b" + stamp() + " b " +
                     where(b_));
    };
    d().touches().addListener(std::move(l), scene());
  }

  // Plays the world in these chunks of frames, with touches queued between some of them.
  std::vector<std::string> play(bool jumps, const std::vector<uint64_t>& chunks) {
    d().setJumping(jumps);
    build();
    int n = 0;
    for (uint64_t chunk : chunks) {
      if (++n % 3 == 0) {
        // Where b stands now: the touch at the next frame's start hits it.
        d().touches().queue(TouchPhase::Began, {Touch{0, b_->getPosition()}});
      }
      const uint64_t ran = d().advance(chunk, kFrame);
      log_.push_back("chunk " + std::to_string(ran) + stamp() + " a " + where(a_) + " b " +
                     where(b_) + " ticks " + std::to_string(ticks_) + " clock " +
                     fmt(d().clock().now()) + " actions " +
                     std::to_string(d().actions().runningCount()));
    }
    jumped_ = d().getJumpedFrames();
    return log_;
  }

  void restart() {
    TearDown();
    SetUp();
    ticks_ = 0;
    log_.clear();
  }

  Node* a_ = nullptr;
  Node* b_ = nullptr;
  Node* c_ = nullptr;
  Seconds* seconds_ = nullptr;
  int ticks_ = 0;
  uint64_t jumped_ = 0;
  std::vector<std::string> log_;
};

// The chunk lists: single frames, odd lengths that end in the middle of moves, and long
// stretches (minutes) read once at their end.
const std::vector<std::vector<uint64_t>> kChunks = {
    {1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377},
    {7, 100, 61, 1, 439, 77, 3, 250, 999, 17},
    {36000, 2, 5000, 1}};

TEST_F(JumpTest, JumpsGiveWhatEveryFrameGivesAndRunFewerFrames) {
  for (const auto& chunks : kChunks) {
    SCOPED_TRACE(chunks.size());
    std::vector<std::string> stepped;
    uint64_t total = 0;
    for (uint64_t c : chunks) total += c;
    restart();
    stepped = play(false, chunks);
    EXPECT_EQ(jumped_, 0u);
    restart();
    const std::vector<std::string> jumped = play(true, chunks);
    ASSERT_EQ(jumped.size(), stepped.size());
    for (size_t i = 0; i < stepped.size(); ++i) EXPECT_EQ(jumped[i], stepped[i]) << "line " << i;
    // Steps of b end every 1.3 s, ticks with work every 3.7 s, seconds every second: a
    // long run jumps over most frames.
    if (total > 10000) {
      EXPECT_GT(jumped_, total * 3 / 4);
    }
  }
}

// act::every runs its closure at the moments a repeated delay-and-call sequence does.
TEST_F(JumpTest, EveryKeepsTheMomentsOfARepeatedDelayAndCall) {
  std::vector<double> chained, ticked;
  Node* chain = addNode();
  Node* tick = addNode();
  chain->runAction(
      repeatForever(sequence(delay(0.1), call([&] { chained.push_back(d().now()); }))));
  tick->runAction(every(
      0.1, [&] { ticked.push_back(d().now()); }, [] { return uint64_t{0}; }, [](uint64_t) {}));
  d().advance(60 * 3600, kFrame);
  ASSERT_EQ(chained.size(), 36000u);
  EXPECT_EQ(ticked, chained);
}

// An update that says when it is due only as this value.
class DueAt : public Node {
 public:
  DueAt(double due, int* calls) : due_(due), calls_(calls) {}
  void update(float) override { ++*calls_; }
  double nextUpdateDue() const override { return due_; }

 private:
  double due_;
  int* calls_;
};

// A plain per-frame callback, and an update that gives no time it may wait to (minus
// infinity, not a number, a moment already past), run every frame.
TEST_F(JumpTest, WorkWithNoKnownWaitRunsEveryFrame) {
  for (const double due :
       {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -5.0}) {
    restart();
    int calls = 0;
    add(std::make_unique<DueAt>(due, &calls))->scheduleUpdate();
    EXPECT_EQ(d().advance(500, kFrame), 500u);
    EXPECT_EQ(calls, 500) << due;
    EXPECT_EQ(d().getJumpedFrames(), 0u) << due;
  }
  restart();
  int calls = 0;
  scene()->schedule([&](float) { ++calls; });
  EXPECT_EQ(d().advance(500, kFrame), 500u);
  EXPECT_EQ(calls, 500);
  EXPECT_EQ(d().getJumpedFrames(), 0u);
}

TEST_F(JumpTest, ANodeWithNothingDueJumpsToTheLastFrameAndReadsItsPosition) {
  Node* n = addNode();
  n->setPosition(0, 0);
  n->runAction(moveTo(100, Vec2(600, 0)));
  // 40 s in, in one request: two frames run (the first sets up the frame length, the last
  // is the one read).
  EXPECT_EQ(d().advance(2400, kFrame), 2400u);
  EXPECT_EQ(d().getJumpedFrames(), 2398u);
  EXPECT_NEAR(n->getPositionX(), 240.0, 1e-3);
  EXPECT_EQ(d().getFrameCount(), 2400u);
  EXPECT_DOUBLE_EQ(d().getGameTime(), 2400 * kFrame);
}

}  // namespace
}  // namespace engine::testing
