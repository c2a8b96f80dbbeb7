// Each of the game's seven server requests against each fault a real network gives, through
// the built binary in driver mode: the driver is answered at once (a step within the HTTP
// timeout), the request's failure path is taken, taps work, visitors keep coming, no window is
// left standing and the process's resident memory stays flat. One test per cell, so the
// table runs in parallel; each cell prints one line "fault-cell <request> <fault> ..." for
// the record.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_run.h"
#include "fault_server.h"
#include "process_memory.h"

namespace {

using driver_test::boundQuarantine;
using driver_test::kSanitizerSlackKb;
using driver_test::rssKb;

using driver_test::byHandler;
using driver_test::byMember;
using driver_test::shown;
using fault_test::Fault;
using fault_test::FaultServer;
using nlohmann::json;

// Goes to the game as --http-timeout and also sets the time limits in stepChecked, so the two move
// together.
constexpr int kTimeoutS = 2;
constexpr const char* kNow = "20240501|120000";

// Date and Date2 share one path: Date faults the request made at start-up, Date2 the one sent
// later by the speed-up flyer.
enum class Req { NewRelease, BannerURL, BannerIMG, TweetURL, RevFlg, Date, Date2 };

const char* reqName(Req r) {
  switch (r) {
    case Req::NewRelease: return "getNewRelease";
    case Req::BannerURL: return "getBannerURL";
    case Req::BannerIMG: return "getBannerIMG";
    case Req::TweetURL: return "getTweetURL";
    case Req::RevFlg: return "getRevFlg";
    case Req::Date: return "getDate";
    case Req::Date2: return "getDate2";
  }
  return "?";
}

const char* reqPath(Req r) {
  switch (r) {
    case Req::NewRelease: return "/getNewRelease.php";
    case Req::BannerURL: return "/getBannerURL.php";
    case Req::BannerIMG: return "/banner.png";
    case Req::TweetURL: return "/getTweetURL.php";
    case Req::RevFlg: return "/getRevFlg.php";
    case Req::Date:
    case Req::Date2: return "/getDate.php";
  }
  return "/";
}

// A PNG whose header claims 100,000 x 100,000 pixels and holds no picture.
std::string hugePngHeader() {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // PNG stores its integers with the highest byte first, so 13 becomes 00 00 00 0d whatever the
  // byte order of the host.
  auto be32 = [](std::string& s, uint32_t v) {
    for (int k = 3; k >= 0; --k) s.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
  };
  std::string ihdr = "IHDR";
  be32(ihdr, 100000);
  be32(ihdr, 100000);
  // The explicit length matters: without it the string would end at the first zero byte and hold
  // two bytes instead of five.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  // The chunk length counts the data without the type: 4 + 4 for the two sides and 5 for the rest
  // make 13.
  be32(png, 13);
  png += ihdr;
  // The checksum covers the type and the data but not the length, which is why ihdr starts with
  // its type. It has to match, or a decoder could reject the chunk before looking at the claimed
  // size.
  be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()),
                                        static_cast<uInt>(ihdr.size()))));
  be32(png, 0);
  png += "IEND";
  be32(png, 0xae426082u);
  return png;
}

// The right shape with numbers out of range, per request.
std::string outOfRange(Req r, const std::string& base) {
  switch (r) {
    // Twenty nines are about 1e20, more than even an unsigned 64-bit integer can hold.
    case Req::NewRelease: return "99999999999999999999";
    // The port is above 65535, the highest there is, so no image can be fetched from this address.
    case Req::BannerURL: return "http://127.0.0.1:99999/banner.png|" + base + "x";
    case Req::BannerIMG: return hugePngHeader();
    case Req::TweetURL: return std::string(70000, '9') + "|" + std::string(70000, '9');
    case Req::RevFlg: return "99999999999999999999";
    case Req::Date:
    // Shaped like kNow, but with month 13, day 99, hour 25, minute 61 and second 99.
    case Req::Date2: return "99991399|256199";
  }
  return "";
}

std::vector<std::pair<std::string, int>> doneTour() {
  std::vector<std::pair<std::string, int>> save = {
      {"TUTORIAL", 1}, {"REVIEW", 0}, {"MONEY", 100000}, {"HYOBAN", 3}};
  // With all these kinds marked as discovered, no new-cat window holds the visitors back, which
  // the payment check near the end depends on.
  for (int k = 0; k < 20; ++k) save.push_back({"NEKOON" + std::to_string(k), 1});
  return save;
}

struct Cell {
  Req req;
  Fault fault;
};

// The windows that must not be left on show.
constexpr const char* kWindows[] = {"menuWin",  "shopWin",    "dougaWin", "noDataWin",  "buyWin",
                                    "foreMWin", "noMoneyWin", "esaWin",   "levelUpWin", "zukanWin"};

class FaultTable : public driver_test::DriverGame, public ::testing::WithParamInterface<Cell> {
 protected:
  // A command and its wall time in milliseconds.
  json timed(const json& line, double& ms) {
    const auto t0 = std::chrono::steady_clock::now();
    json a = send(line);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return a;
  }
  // Steps and checks the answer came within what the requests in flight may take.
  void stepChecked(int frames, int requestsInTurn = 2) {
    double ms = 0;
    timed(json{{"cmd", "step"}, {"frames", frames}}, ms);
    worstStepMs_ = std::max(worstStepMs_, ms);
    // Requests that wait one after another each cost up to a full timeout, and 4 s are added for
    // the work itself: two in turn give 2 * 2 + 4 = 8 s, three give 10 s.
    EXPECT_LT(ms, (requestsInTurn * kTimeoutS + 4) * 1000.0) << "step of " << frames;
  }
  void quick(const json& line) {
    double ms = 0;
    timed(line, ms);
    worstQuickMs_ = std::max(worstQuickMs_, ms);
    // The limit is half the HTTP timeout, so a command that sat waiting for a hanging request
    // would fail here.
    EXPECT_LT(ms, 1000.0) << line.dump();
  }
  bool isShown(const std::string& member) { return shown(byMember(nodes(), member)); }
  void pressChecked(const std::string& handler, int frames = 8) {
    // Held in a variable because the button found in it is used through a pointer on the lines
    // below.
    const json n = nodes();
    const json* b = byHandler(n, handler);
    // A failed ASSERT leaves just this method; the calling test carries on with its next step.
    ASSERT_TRUE(shown(b)) << handler;
    const json c = driver_test::centre(*b);
    quick(json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
    stepChecked(frames);
  }
  void expectNothingStuck() {
    const json s = state();
    EXPECT_EQ(s["windowOpen"], false);
    EXPECT_EQ(s["tapLock"], false);
    EXPECT_EQ(s["busyFlg"], false);
    EXPECT_EQ(s["dougaPlaying"], false);
    const json n = nodes();
    for (const char* w : kWindows) EXPECT_FALSE(shown(byMember(n, w))) << w;
    for (const json& x : n) EXPECT_NE(x.value("armature", ""), "Data") << "communication animation";
  }

  double worstStepMs_ = 0;
  double worstQuickMs_ = 0;
};

TEST_P(FaultTable, TheGamePlaysOnAndTakesTheFailurePath) {
  const Cell cell = GetParam();
  FaultServer server;
  const std::string path = reqPath(cell.req);
  const bool refusedBase = cell.fault == Fault::Refused;
  // A refused request needs no rule on the server, since the game is simply given an address that
  // refuses. BannerIMG and Date2 keep the working server, because the requests before them have to
  // succeed first.
  const std::string base = refusedBase && cell.req != Req::BannerIMG && cell.req != Req::Date2
                               ? FaultServer::refusedUrl()
                               : server.url();
  // The banner address itself is delivered normally; the image it points to is what gets refused.
  const std::string imageBase =
      refusedBase && cell.req == Req::BannerIMG ? FaultServer::refusedUrl() : server.url();

  // A real picture from the assets, so that an undisturbed banner request ends in a bannerSprite
  // that can be looked for.
  std::ifstream png(std::string(NEKO_ASSET_DIR) + "/back/Twitter.png", std::ios::binary);
  const std::string bannerBytes(std::istreambuf_iterator<char>(png), {});
  server.answer("/getNewRelease.php", "5");
  server.answer("/getBannerURL.php", imageBase + "banner.png|http://maker.example/app");
  server.answer("/banner.png", bannerBytes);
  server.answer("/getTweetURL.php", "https://i.example/a|NON");
  server.answer("/getRevFlg.php", "1");
  server.answer("/getDate.php", kNow);
  if (!refusedBase) {
    FaultServer::Rule r;
    r.fault = cell.fault;
    // For Date2 the first date answer passes untouched and the fault starts with the second, so
    // start-up still gets a valid date.
    r.after = cell.req == Req::Date2 ? 1 : 0;
    if (cell.fault == Fault::OutOfRange) {
      r.body = outOfRange(cell.req, server.url());
    } else if (cell.req == Req::BannerIMG) {
      // Apart from OutOfRange, the rule carries the same body as a good answer, so what goes wrong
      // is the delivery and not the content chosen here.
      r.body = bannerBytes;
    } else if (cell.req == Req::BannerURL) {
      r.body = server.url() + "banner.png|http://maker.example/app";
    } else {
      r.body = cell.req == Req::Date || cell.req == Req::Date2 ? kNow
               : cell.req == Req::TweetURL                     ? "https://i.example/a|NON"
               : cell.req == Req::NewRelease                   ? "5"
                                                               : "1";
    }
    server.rule(path, r);
  }

  if (cell.fault == Fault::GzipBomb) fault_test::gzipBomb();  // made before the clock runs
  boundQuarantine();
  start(doneTour(), {"--server", base, "--http-timeout", std::to_string(kTimeoutS)});
  const pid_t pid = game_->pid();
  // The logo's 2 s; the start's requests (and a banner image) are answered or time out.
  stepChecked(125, 3);
  stepChecked(10, 3);
  // Measured after start-up, so that loading the game does not count as growth.
  const long rssStart = rssKb(pid);
  quick(json{{"cmd", "state"}});
  quick(json{{"cmd", "nodes"}});

  // The request's own failure path.
  json s = state();
  EXPECT_EQ(s["busyFlg"], false);
  // An out-of-range answer arrives intact, and NewRelease, TweetURL and Date take it as an answer.
  // The three requests listed here end in their failure path even then. For Date,
  // "99991399|256199" therefore leaves noDateFlg false.
  const bool failed = cell.fault != Fault::OutOfRange || cell.req == Req::BannerURL ||
                      cell.req == Req::BannerIMG || cell.req == Req::RevFlg;
  switch (cell.req) {
    case Req::NewRelease:
      if (failed) {
        EXPECT_EQ(s["newReleaseCnt"], 0);
        EXPECT_EQ(store().value("APPCNT", json(0)), 0);
      } else {
        EXPECT_GE(s["newReleaseCnt"].get<long long>(), 0);
      }
      EXPECT_EQ(s["newReleaseFlg"], false);
      break;
    case Req::BannerURL:
    case Req::BannerIMG:
      // The banner request counts as finished although no sprite was made.
      EXPECT_EQ(s["bannerDone"], true);
      EXPECT_EQ(byMember(nodes(), "bannerSprite"), nullptr);
      break;
    case Req::TweetURL:
      if (failed) {
        EXPECT_EQ(s["tweetUrlText"], "");
      }
      break;
    case Req::RevFlg: EXPECT_EQ(s["reviewDone"], 1); break;
    case Req::Date:
      EXPECT_EQ(s["noDateFlg"], failed);
      for (const char* t : {"insentD1Sec", "insentD2Sec", "insentD3Sec", "insentT1Sec",
                            "speedUpSec", "rareUpSec"}) {
        // Neither a missing date nor an absurd one may start a timer that the save does not
        // contain.
        EXPECT_EQ(s[t], 0) << t;
      }
      break;
    // The start-up date was answered properly; the faulty second request has not been sent yet.
    case Req::Date2: EXPECT_EQ(s["noDateFlg"], false); break;
  }
  // The other requests went through (a refused base refuses them all).
  if (!refusedBase || cell.req == Req::BannerIMG || cell.req == Req::Date2) {
    if (cell.req != Req::Date) {
      EXPECT_EQ(s["noDateFlg"], false);
    }
    if (cell.req != Req::BannerURL && cell.req != Req::BannerIMG) {
      EXPECT_NE(byMember(nodes(), "bannerSprite"), nullptr);
    }
  }
  expectNothingStuck();

  // Taps work: the menu opens and closes (the close asks for a banner again).
  pressChecked("tapMenu");
  EXPECT_TRUE(isShown("menuWin"));
  pressChecked("tapShop");
  pressChecked("tapSonota");
  // This mirrors the choice of base above: when the whole base is refused, the date request fails
  // along with the request under test.
  if ((cell.req == Req::Date && failed) ||
      (refusedBase && cell.req != Req::BannerIMG && cell.req != Req::Date2)) {
    // No server date: the flyers are unavailable.
    EXPECT_TRUE(isShown("sonotaNg[1]"));
  } else {
    // The speed-up flyer: Yes asks for the date again.
    pressChecked("tapSonota2");
    // The server goes away only now, after start-up had its date and just before Yes asks for the
    // second one.
    if (refusedBase && cell.req == Req::Date2) server.refuse();
    pressChecked("tapDougaYes", 10);
    s = state();
    if (cell.req == Req::Date2 && failed) {
      EXPECT_TRUE(isShown("noDataWin"));
      EXPECT_EQ(s["speedUpSec"], 0);
      // Nothing may be saved on failure, or a later launch could find a speed-up that was never
      // granted.
      EXPECT_EQ(store().value("SPEEDUPSTARTDT", json(nullptr)), nullptr);
      pressChecked("tapNoDataWin");
    } else {
      EXPECT_GT(s["speedUpSec"].get<double>(), 0);
      // The out-of-range date comes through here too, and the timer has to stay within three hours
      // even then.
      EXPECT_LE(s["insentD1Sec"].get<double>(), 10800);
    }
    EXPECT_EQ(state()["dougaPlaying"], false);
  }
  pressChecked("tapShopClose");
  pressChecked("tapMenuClose", 12);
  stepChecked(10, 3);
  expectNothingStuck();

  // Visitors keep coming and paying.
  const int moneyBefore = state()["money"];
  // 4 * 300 frames are 20 s of game time at 60 frames a second, split so that each part is held to
  // its own time limit.
  for (int k = 0; k < 4; ++k) stepChecked(300);
  EXPECT_GT(state()["money"].get<int>(), moneyBefore) << "no visitor paid in 20 s";

  // A return from the background asks for the date again; the game comes back.
  quick(json{{"cmd", "background"}});
  // Sent through quick and not stepChecked: half a minute in the background has to pass without
  // waiting on the network.
  quick(json{{"cmd", "step"}, {"seconds", 30}});
  quick(json{{"cmd", "foreground"}});
  stepChecked(10, 2);
  expectNothingStuck();

  const long rssEnd = rssKb(pid);
  // Growth may reach 48 MB, counted in kilobytes, plus the allowance for sanitizer builds.
  EXPECT_LT(rssEnd - rssStart, 48 * 1024 + kSanitizerSlackKb) << "resident memory grew";
  std::printf("fault-cell %s %s ok worst-step-ms %.0f worst-quick-ms %.0f rss-kb %ld %ld\n",
              reqName(cell.req), fault_test::faultName(cell.fault), worstStepMs_, worstQuickMs_,
              rssStart, rssEnd);
}

std::vector<Cell> allCells() {
  std::vector<Cell> cells;
  // Seven requests by thirteen faults give 91 separate tests.
  for (Req r : {Req::NewRelease, Req::BannerURL, Req::BannerIMG, Req::TweetURL, Req::RevFlg,
                Req::Date, Req::Date2}) {
    for (Fault f :
         {Fault::Refused, Fault::Silent, Fault::HeadersOnly, Fault::Drip, Fault::Status500,
          Fault::Status404, Fault::RedirectFile, Fault::RedirectLoop, Fault::CutOff, Fault::Huge,
          Fault::GzipBomb, Fault::BadUtf8, Fault::OutOfRange}) {
      cells.push_back({r, f});
    }
  }
  return cells;
}

INSTANTIATE_TEST_SUITE_P(RequestsByFaults, FaultTable, ::testing::ValuesIn(allCells()),
                         [](const ::testing::TestParamInfo<Cell>& p) {
                           // Test names must be unique, so the request's name is used and not its
                           // path, which getDate and getDate2 have in common.
                           return std::string(reqName(p.param.req)) + "_" +
                                  fault_test::faultName(p.param.fault);
                         });

}  // namespace
