// The frame update: scene entry, the resume step and the date answer, the six timers with
// their countdown texts, the money label's roll; the boost icons.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "engine/services/store.h"
#include "game/scene/draw_order.h"
#include "loop_fixture.h"

namespace loop_test {
namespace {

using Frame = LoopRun;

TEST_F(Frame, EntryBlocksInputUntilTheDateAnswerWhichWithoutAServerTakesTheNoDatePath) {
  launch();
  // Written and flushed before the scene is created, so that the value is already in the store
  // when the scene starts.
  store().setIntegerForKey("TUTORIAL", 1);
  EXPECT_TRUE(store().flush());
  game_ = runToGame();
  ASSERT_NE(game_, nullptr);
  // Entered, not yet updated: input is blocked and the catalogue is filled.
  EXPECT_TRUE(game_->flags.busyFlg);
  EXPECT_EQ(game_->cats.nekoName[0], "しろねこ");
  EXPECT_EQ(game_->cats.raikyakuCnt, 0);
  EXPECT_TRUE(visitors().empty());
  // Returns the date requests made since the previous call: reading the log also empties it, which
  // is why the counts below are 1 and then 0 although one request was sent in all.
  auto dateRequests = [this] {
    int n = 0;
    for (const nlohmann::json& e : events("http")) {
      if (e.value("url", "") != "getDate.php") continue;
      EXPECT_TRUE(e.value("cookies", false));
      ++n;
    }
    return n;
  };
  // The result is dropped on purpose; the call empties the log, so the next count covers the first
  // frame alone.
  dateRequests();

  // The first frame sends the date request and shows the communication animation.
  engine::Director::getInstance().mainLoop(kFrame);
  EXPECT_EQ(dateRequests(), 1);
  // The frame has used up the flag, so the next frame does not send a second request.
  EXPECT_FALSE(neko::CommonItem::sharedCommonItem().foregroundFlg);
  EXPECT_TRUE(game_->flags.busyFlg);
  EXPECT_NE(game_->online.dataAnime, nullptr);
  // The failed answer arrives at the start of the next frame.
  engine::Director::getInstance().mainLoop(kFrame);
  // The no-date path has to release the input block as well; otherwise a player without a
  // connection could not touch the game.
  EXPECT_FALSE(game_->flags.busyFlg);
  EXPECT_TRUE(game_->online.noDateFlg);
  EXPECT_EQ(game_->online.dataAnime, nullptr);
  EXPECT_EQ(visitors().size(), 1u);  // a visitor at once
  EXPECT_EQ(dateRequests(), 0);
}

TEST_F(Frame, AReturnToTheForegroundShowsTheDataAnimationAndTheFailedAnswerEndsTheWait) {
  ASSERT_NE(play(), nullptr);
  // Values far longer than the few frames of this test, so a timer found at 0 at the end was
  // cleared by the failed answer and did not run out.
  game_->online.insentD1Sec = 500;
  game_->online.speedUpSec = 200;
  game_->online.rareUpSec = 200;
  game_->cats.raikyakuSpdUp = 50;
  game_->online.speedUpIcon->setVisible(true);
  game_->online.rareUpIcon->setVisible(true);
  game_->moneyExp.hyobanLevel = 10;
  // Puts the boosted divisors in place for level 10, so the check of `nekoRate` at the end shows a
  // real change back. The level has to be set first.
  game_->setNekoRareHosei2();
  const size_t before = visitors().size();
  // Empties the log of the requests made while the game started, so that the count of 2 below
  // covers this test's two returns only.
  events("http");

  // Holds answers back, so that the waiting state lasts for as many frames as the test needs to
  // look at it.
  engine::Director::getInstance().http().setHold(true);
  neko::CommonItem::sharedCommonItem().foregroundFlg = 1;
  frame();
  ASSERT_NE(game_->online.dataAnime, nullptr);
  EXPECT_TRUE(game_->flags.busyFlg);
  EXPECT_EQ(game_->online.dataAnime->getArmatureName(), "Data");
  EXPECT_EQ(game_->online.dataAnime->getCurrentMovementID(), "Data");
  EXPECT_EQ(game_->online.dataAnime->getLocalZOrder(), neko::z::kDataAnime);
  EXPECT_EQ(game_->online.dataAnime->getPosition(),
            (engine::Vec2{game_->geometry.visibleSize.width / 2,
                          game_->geometry.visibleSize.height / 2}));
  // A second return before the answer: a second request, still one animation.
  neko::CommonItem::sharedCommonItem().foregroundFlg = 1;
  frame();
  // Counted among the scene's children, because `dataAnime` points to one node and would not
  // reveal a second animation left in the scene.
  int datas = 0;
  for (engine::Node* child : game_->getChildren()) {
    if (auto* a = dynamic_cast<engine::Armature*>(child); a && a->getArmatureName() == "Data") {
      ++datas;
    }
  }
  EXPECT_EQ(datas, 1);
  int requests = 0;
  // The comparison yields 0 or 1, so the sum is the number of date requests.
  for (const nlohmann::json& e : events("http")) requests += e.value("url", "") == "getDate.php";
  EXPECT_EQ(requests, 2);

  // Both held answers are delivered once the hold ends, and the single frame that follows deals
  // with the two of them.
  engine::Director::getInstance().http().setHold(false);
  frame();
  EXPECT_FALSE(game_->flags.busyFlg);
  EXPECT_TRUE(game_->online.noDateFlg);
  EXPECT_EQ(game_->online.dataAnime, nullptr);
  for (engine::Node* child : game_->getChildren()) {
    auto* a = dynamic_cast<engine::Armature*>(child);
    EXPECT_FALSE(a && a->getArmatureName() == "Data");
  }
  EXPECT_EQ(game_->online.insentD1Sec, 0);
  EXPECT_EQ(game_->online.speedUpSec, 0);
  EXPECT_EQ(game_->online.rareUpSec, 0);
  EXPECT_EQ(game_->cats.raikyakuSpdUp, 0);
  // The interval is 250 less the level, with the boost's 50 no longer taken off: 240 here, where a
  // running boost would give 190.
  EXPECT_EQ(game_->cats.raikyakuSpd, 250 - 10);
  EXPECT_EQ(game_->cats.nekoRate[4], 10);  // the normal divisors of level 10
  EXPECT_FALSE(game_->online.speedUpIcon->isVisible());
  EXPECT_FALSE(game_->online.rareUpIcon->isVisible());
  // Each failed answer brings a visitor at once.
  EXPECT_EQ(visitors().size(), before + 2);
}

// A game server on loopback answering getDate.php with a fixed body.
class DateServer {
 public:
  // The handler and the thread both capture `this`, so the object has to stay at one address for
  // its whole life.
  explicit DateServer(std::string body) : body_(std::move(body)) {
    server_.Get("/getDate.php", [this](const httplib::Request&, httplib::Response& res) {
      hits_ += 1;
      res.set_content(body_, "text/plain");
    });
    server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
    // Binding before the thread starts makes the port known to `url()` at once, and letting the
    // system choose it avoids clashes with ports in use. The wait at the end makes sure that a
    // request sent right after construction finds the server running.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~DateServer() {
    // `listen_after_bind` blocks its thread until the server is stopped, so joining first would
    // wait forever.
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int hits() const { return hits_; }

 private:
  std::string body_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Atomic because the handler counts on the server's threads while the test reads from its own.
  std::atomic<int> hits_{0};
};

TEST_F(Frame, TheServersAnswerDecidesBetweenTheDateAndTheNoDatePath) {
  struct Case {
    const char* body;
    bool date;
  };
  // Of these bodies, only the full date with its second part counts as a date. "2024|12" has the
  // separator and still takes the no-date path, so finding the bar is not enough.
  const Case cases[] = {{"20240501|123456", true},
                        {"error", false},
                        {"", false},
                        {"2024|12", false},
                        {"hello", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.body + "\"");
    // Compares addresses to find the first element: the first case uses the fresh fixture, and the
    // later ones restart so that "first answer since launch" holds again.
    if (&c != cases) restart();
    DateServer server(c.body);
    // Has to be set before `play()`, which already sends the first date request.
    neko::CommonItem::sharedCommonItem().settings.serverUrl = server.url();
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(server.hits(), 1);
    EXPECT_FALSE(game_->flags.busyFlg);
    EXPECT_EQ(game_->online.dataAnime, nullptr);
    EXPECT_EQ(game_->online.noDateFlg, !c.date);
    // The first answer since launch brings a visitor at once, whatever it is.
    EXPECT_EQ(visitors().size(), 1u);
    EXPECT_EQ(neko::CommonItem::sharedCommonItem().firstDateFlg, c.date ? 0 : 1);

    // A later answer brings one only when it fails.
    neko::CommonItem::sharedCommonItem().foregroundFlg = 1;
    // Two frames, because one sends the request and a later one takes the answer.
    frame();
    frame();
    EXPECT_EQ(server.hits(), 2);
    EXPECT_FALSE(game_->flags.busyFlg);
    // A date leaves the count at 1, while a second failure adds another visitor and makes it 2.
    EXPECT_EQ(visitors().size(), c.date ? 1u : 2u);
    neko::CommonItem::sharedCommonItem().settings.serverUrl = "";
  }
}

TEST_F(Frame, CooldownsCountDownOnTheirLabelsAndEndByHidingLabelAndCover) {
  ASSERT_NE(play(), nullptr);
  // A stand-in label and cover for each case's item, so that no other item's node is in play.
  auto label = engine::Label::createWithTTF("", "Font/sikkoku.ttf", 20);
  // The scene takes ownership of the node and hands back a plain pointer, which stays usable while
  // the node is in the scene.
  engine::Label* timeLabel = game_->addChild(std::move(label), 30);
  engine::Sprite* cover = game_->addChild(engine::Sprite::create("back/mask.png"), 30);
  struct Case {
    int item;
    double left;
    const char* text;  // nullptr: the end
  };
  // The texts show the time after one frame, with fractions cut off. 10800 is exactly three hours,
  // so a frame later it reads 02：59：59; 7322.9 is 7200 + 120 + 2.9 and reads 02：02：02. The last
  // two cases end with time still left: 0.05 is nearly spent, and 0.1 plus a sixtieth less 1e-9
  // falls just under 0.1.
  const Case cases[] = {{1, 10800, "02：59：59"},  {2, 3599.5, "00：59：59"},
                        {3, 7322.9, "02：02：02"}, {4, 60.5, "00：01：00"},
                        {1, 0.05, nullptr},        {4, 0.1 + 1.0 / 60 - 1e-9, nullptr}};
  // Indexed by item number; slot 0 is a null placeholder, as no case uses item 0.
  double* timers[] = {nullptr, &game_->online.insentD1Sec, &game_->online.insentD2Sec,
                      &game_->online.insentD3Sec, &game_->online.insentT1Sec};
  for (const Case& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + ", " + std::to_string(c.left) + " s");
    const auto i = static_cast<size_t>(c.item);
    // Sets all slots to null before filling one, so the frame has a label and a cover for this
    // item alone.
    game_->rewards.sonotaTimeLabel = {};
    game_->rewards.sonotaCover = {};
    game_->rewards.sonotaTimeLabel[i] = timeLabel;
    game_->rewards.sonotaCover[i] = cover;
    // Shown again in each round, because a case that ends hides both nodes.
    timeLabel->setVisible(true);
    cover->setVisible(true);
    timeLabel->setString("");
    *timers[i] = c.left;
    frame();
    // The timer loses exactly one frame in the ending cases too; reaching the end does not set it
    // to 0.
    EXPECT_NEAR(*timers[i], c.left - kFrame, 1e-9);
    if (c.text != nullptr) {
      EXPECT_EQ(timeLabel->getString(), c.text);
      EXPECT_TRUE(timeLabel->isVisible());
      EXPECT_TRUE(cover->isVisible());
    } else {
      EXPECT_FALSE(timeLabel->isVisible());
      EXPECT_FALSE(cover->isVisible());
    }
    *timers[i] = 0;
  }
  // A timer at 0 or below is left alone.
  game_->online.insentD2Sec = -0.5;
  frame();
  // Exact equality is right here: the value must not have been touched at all, unlike the running
  // timers, which need a tolerance.
  EXPECT_EQ(game_->online.insentD2Sec, -0.5);
}

TEST_F(Frame, TheEndOfTheBoostsRestoresTheIntervalAndTheDivisors) {
  ASSERT_NE(play({{"HYOBAN", 10}}), nullptr);
  // Short enough to end within the single frame below, although subtracting one frame does not
  // bring it to 0.
  game_->online.speedUpSec = 0.05;
  game_->cats.raikyakuSpdUp = 50;
  // Has to follow the change of `raikyakuSpdUp`, from which the interval is worked out; 250 - 10 -
  // 50 gives 190, so the 240 below proves that it was computed anew.
  game_->cats.raikyakuSpd = game_->getRaikyakuSpd();
  game_->online.speedUpIcon->setVisible(true);
  game_->online.rareUpSec = 0.05;
  game_->setNekoRareHosei2();
  game_->online.rareUpIcon->setVisible(true);
  frame();
  EXPECT_FALSE(game_->online.speedUpIcon->isVisible());
  EXPECT_EQ(game_->cats.raikyakuSpdUp, 0);
  EXPECT_EQ(game_->cats.raikyakuSpd, 240);
  EXPECT_FALSE(game_->online.rareUpIcon->isVisible());
  EXPECT_EQ(game_->cats.nekoRate[4], 10);
  EXPECT_EQ(game_->cats.nekoRate[19], 30000);

  // A boost that still runs changes nothing but its time.
  game_->online.speedUpSec = 100;
  game_->cats.raikyakuSpdUp = 50;
  game_->cats.raikyakuSpd = game_->getRaikyakuSpd();
  frame();
  // Still 190: a frame in the middle of a boost must not fall back to the normal interval.
  EXPECT_EQ(game_->cats.raikyakuSpd, 190);
  EXPECT_NEAR(game_->online.speedUpSec, 100 - kFrame, 1e-9);
}

TEST_F(Frame, TheMoneyLabelRollsTowardTheMoneyAndLandsExactlyOnIt) {
  ASSERT_NE(play({{"MONEY", 0}}), nullptr);
  clearVisitors();
  frames(200);  // the no-date visitor's fee is in
  struct Case {
    int from;
    int to;
  };
  // The pairs cover a long way up, a short way down, a distance that no step divides evenly, and a
  // fall to zero.
  for (const Case c : {Case{0, 25'000}, Case{25'000, 24'500}, Case{3, 100'007}, Case{100'007, 0}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // Only the label's text is set, not `moneyDisp`: the roll starts from the amount it reads back
    // from the label.
    game_->hud.moneyLabel->setString(neko::CommonItem::formatNumber(c.from));
    game_->moneyExp.money = c.to;
    int shown = c.from;
    int framesRun = 0;
    // The limit keeps a roll that never arrives from hanging the test. The longest way up stays
    // well below it: 3 to 100,007 takes 263 frames.
    while (shown != c.to && framesRun < 1000) {
      frame();
      ++framesRun;
      const int now = neko::CommonItem::formatNumber2(game_->hud.moneyLabel->getString());
      EXPECT_EQ(game_->hud.moneyDisp, now);
      const int distance = std::abs(c.to - shown);
      // The step shrinks as the distance does, and a distance no larger than the step is closed at
      // once, so the roll cannot overshoot. From 0 to 25,000 it takes 16 frames of 1000, 81 of 100
      // and 90 of 10, which is 187 in all.
      const int step = distance < 1000 ? 10 : distance < 10000 ? 100 : 1000;
      const int expected = distance <= step ? c.to : shown + (c.to > shown ? step : -step);
      // Fatal, because the next expectation builds on the amount now shown, and one wrong frame
      // would be followed by a long row of failures.
      ASSERT_EQ(now, expected) << "after " << framesRun << " frames";
      shown = now;
    }
    EXPECT_EQ(game_->hud.moneyLabel->getString(), neko::CommonItem::formatNumber(c.to));
    // One more frame shows that the label rests on the amount and does not swing around it.
    frame();
    EXPECT_EQ(game_->hud.moneyLabel->getString(), neko::CommonItem::formatNumber(c.to));
  }
  // 500 down by 10 a frame: fifty frames.
  game_->hud.moneyLabel->setString("1,000");
  game_->moneyExp.money = 500;
  // One frame short of arrival: 49 steps of 10 bring 1,000 down to 510.
  frames(49);
  EXPECT_EQ(game_->hud.moneyLabel->getString(), "510");
  frame();
  EXPECT_EQ(game_->hud.moneyLabel->getString(), "500");
}

TEST_F(Frame, TheBoostIconsStandHiddenAboveTheBarsRightEnd) {
  ASSERT_NE(play(), nullptr);
  engine::Sprite* rare = game_->online.rareUpIcon;
  engine::Sprite* speed = game_->online.speedUpIcon;
  ASSERT_NE(rare, nullptr);
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(rare->getImageFile(), "back/Menu/Shop/Sonota/Icon_Sonota02.png");
  EXPECT_EQ(speed->getImageFile(), "back/Menu/Shop/Sonota/Icon_Sonota01.png");
  EXPECT_FALSE(rare->isVisible());
  EXPECT_FALSE(speed->isVisible());
  EXPECT_EQ(rare->getLocalZOrder(), neko::z::kBoostIcon);
  EXPECT_EQ(speed->getLocalZOrder(), neko::z::kBoostIcon);
  const engine::Size r = rare->getContentSize();
  const engine::Size s = speed->getContentSize();
  // A picture without a size would let the position formulas below hold while nothing could be
  // seen.
  ASSERT_GT(r.width, 0);
  ASSERT_GT(s.width, 0);
  const engine::Sprite* bar = game_->hud.menuBack;
  // Positions are centres, so half the bar's height leads to its top edge, 8 is the space above
  // it, and half the icon's height leads to the icon's centre.
  const float y = bar->getPositionY() + bar->getContentSize().height / 2 + 8 + r.height / 2;
  EXPECT_FLOAT_EQ(rare->getPositionX(), 480 - 15 - r.width / 2);
  EXPECT_FLOAT_EQ(rare->getPositionY(), y);
  // The second icon stands to the left of the first, with 8 points between their edges, so its
  // place depends on both widths.
  EXPECT_FLOAT_EQ(speed->getPositionX(), rare->getPositionX() - r.width / 2 - 8 - s.width / 2);
  EXPECT_FLOAT_EQ(speed->getPositionY(), y);
}

}  // namespace
}  // namespace loop_test
