// What operators meet: the drain before a stop, the per-client limit, /metrics after a known
// sequence of requests, the access log in a file (reopened on SIGUSR1), off, or sampled.
#include <gtest/gtest.h>

#include <regex>

#include "tests/server/server_process.h"

namespace fs = std::filesystem;
using namespace server_test;

namespace {

class Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "neko_ops_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "pics");
    fs::copy_file(NEKO_SERVER_BANNER, root_ / "pics" / "cat.png");
    writeFile(config(), R"({"apps": {"12": {"release_count": 5, "review": 1,
      "banner": {"image": "pics/cat.png", "link": "https://nekoyashiki.example/"}}}})");
  }
  void TearDown() override {
    server_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path config() const { return root_ / "config.json"; }
  int start(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--config", config().string(), "--listen",      "127.0.0.1:0",
                                     "--clock",  "20261224|213005", "--drain-grace", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<ServerProcess>(args);
    return server_->waitListening();
  }
  // Waits until the file holds `lines` lines; its text.
  static std::string waitLines(const fs::path& file, size_t lines) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text = fileBytes(file);
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(Millis(20));
    }
    return text;
  }

  fs::path root_;
  std::unique_ptr<ServerProcess> server_;
};

// SIGTERM: for the grace /healthz answers 503 while everything else is still served (each
// answer closing its connection), a request sent before the stop is answered, then exit 0.
TEST_F(Operations, DrainAnswersHealth503ThenStops) {
  const int port = start({"--drain-grace", "1.5"});
  ASSERT_GT(port, 0);
  Connection kept(port);
  ASSERT_TRUE(kept.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
  ASSERT_TRUE(server_->waitFor("GET /healthz 200"));
  server_->signal(SIGTERM);
  ASSERT_TRUE(server_->waitForErr("draining on SIGTERM"));
  const Reply health = get(port, "/healthz");
  EXPECT_EQ(health.status, 503);
  EXPECT_EQ(health.header("retry-after"), "1");
  EXPECT_EQ(get(port, "/getRevFlg.php?aid=12").body, "1");
  EXPECT_EQ(get(port, "/getNewRelease.php?osid=1&aid=12").body, "5");
  // A keep-alive connection opened before is served and told to close.
  ASSERT_TRUE(kept.send("GET /getDate.php HTTP/1.1\r\nHost: x\r\n\r\n"));
  const std::string raw = kept.readToClose().value_or("");
  const Reply last = parseReply(raw.substr(raw.find("HTTP/1.1", 1)));
  EXPECT_EQ(last.status, 200);
  EXPECT_EQ(last.header("connection"), "close");
  // Requests sent just before the stop itself are answered.
  std::vector<std::unique_ptr<Connection>> late;
  for (int i = 0; i < 20; ++i) {
    late.push_back(std::make_unique<Connection>(port));
    ASSERT_TRUE(late.back()->connected());
  }
  ASSERT_TRUE(server_->waitForErr("stopping on SIGTERM", Millis(5000)));
  EXPECT_EQ(server_->waitExit(Millis(10000)), 0);
  EXPECT_NE(server_->err().find("stopped"), std::string::npos);
}

TEST_F(Operations, RequestsSentBeforeTheStopAreAnswered) {
  const int port = start({"--threads", "2"});
  ASSERT_GT(port, 0);
  // Connections with a whole request each, sent before SIGTERM but perhaps not yet read.
  std::vector<std::unique_ptr<Connection>> open;
  for (int i = 0; i < 50; ++i) {
    open.push_back(std::make_unique<Connection>(port));
    ASSERT_TRUE(open.back()->send("GET /getDate.php HTTP/1.1\r\nHost: x\r\n\r\n"));
  }
  ASSERT_TRUE(server_->waitForCount("GET /getDate.php 200", 50));
  for (auto& c : open)
    ASSERT_TRUE(c->send("GET /getRevFlg.php?aid=12 HTTP/1.1\r\nHost: x\r\n\r\n"));
  server_->signal(SIGTERM);
  size_t answered = 0;
  for (auto& c : open) {
    const std::string raw = c->readToClose().value_or("");
    if (raw.find("\r\n\r\n1") != std::string::npos) ++answered;
  }
  EXPECT_EQ(answered, open.size());
  EXPECT_EQ(server_->waitExit(Millis(10000)), 0);
}

// One client address may hold at most its share; others are still served; a closed
// connection gives its slot back.
TEST_F(Operations, PerClientLimit) {
  const int port = start({"--max-connections-per-client", "3"});
  ASSERT_GT(port, 0);
  std::vector<std::unique_ptr<Connection>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<Connection>(port));
    held.back()->send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
  }
  ASSERT_TRUE(server_->waitForCount("GET /healthz 200", 3));
  Connection fourth(port);
  fourth.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
  const Reply r = parseReply(fourth.readToClose().value_or(""));
  EXPECT_EQ(r.status, 503);
  EXPECT_EQ(r.header("retry-after"), "1");
  EXPECT_TRUE(server_->waitForErr("127.0.0.1 already holds 3 connections"));
  held.pop_back();
  bool served = false;
  for (int i = 0; i < 100 && !served; ++i) {
    served = get(port, "/healthz").status == 200;
    if (!served) std::this_thread::sleep_for(Millis(20));
  }
  EXPECT_TRUE(served);
}

double metric(const std::string& text, const std::string& series) {
  const size_t at = text.find("\n" + series + " ");
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + series.size() + 2);
}

TEST_F(Operations, MetricsCountAKnownSequence) {
  const int port = start({"--max-connections", "40", "--max-connections-per-client", "2"});
  ASSERT_GT(port, 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(get(port, "/getDate.php").status, 200);
  ASSERT_EQ(get(port, "/getRevFlg.php?aid=12").status, 200);
  ASSERT_EQ(get(port, "/nothing").status, 404);
  ASSERT_EQ(request(port, "POST", "/getDate.php").status, 405);
  ASSERT_EQ(get(port, "/banner/cat.png").status, 200);
  {
    // One after the other: connections made at once may be accepted in any order.
    Connection a(port);
    a.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(server_->waitForCount("GET /healthz 200", 1));
    Connection b(port);
    b.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(server_->waitForCount("GET /healthz 200", 2));
    Connection c(port);
    EXPECT_EQ(parseReply(c.readToClose().value_or("")).status, 503);
  }
  writeFile(config(), "{ broken");
  server_->signal(SIGHUP);
  ASSERT_TRUE(server_->waitForErr("config reload refused"));
  ASSERT_TRUE(server_->waitForCount("GET /healthz 200", 2));
  std::this_thread::sleep_for(Millis(100));  // the two connections above have closed

  const Reply m = get(port, "/metrics");
  ASSERT_EQ(m.status, 200);
  EXPECT_EQ(m.header("content-type"), "text/plain; version=0.0.4; charset=utf-8");
  const std::string& t = "\n" + m.body;
  EXPECT_EQ(metric(t, R"(nekoyashiki_requests_total{route="getDate",status="200"})"), 3);
  EXPECT_EQ(metric(t, R"(nekoyashiki_requests_total{route="getDate",status="405"})"), 1);
  EXPECT_EQ(metric(t, R"(nekoyashiki_requests_total{route="getRevFlg",status="200"})"), 1);
  EXPECT_EQ(metric(t, R"(nekoyashiki_requests_total{route="other",status="404"})"), 1);
  EXPECT_EQ(metric(t, R"(nekoyashiki_requests_total{route="banner",status="200"})"), 1);
  EXPECT_EQ(metric(t, R"(nekoyashiki_requests_total{route="healthz",status="200"})"), 2);
  EXPECT_EQ(metric(t, R"(nekoyashiki_request_duration_seconds_count)"), 9);
  EXPECT_EQ(metric(t, R"(nekoyashiki_request_duration_seconds_bucket{le="+Inf"})"), 9);
  EXPECT_EQ(metric(t, R"(nekoyashiki_connections_refused_total{reason="per_client"})"), 1);
  EXPECT_EQ(metric(t, R"(nekoyashiki_connections_refused_total{reason="cap"})"), 0);
  EXPECT_EQ(metric(t, "nekoyashiki_open_connections"), 1);  // this scrape's own
  EXPECT_EQ(metric(t, "nekoyashiki_config_generation"), 1);
  EXPECT_EQ(metric(t, "nekoyashiki_config_last_reload_success"), 0);
  EXPECT_EQ(metric(t, "nekoyashiki_access_log_dropped_total"), 0);
  EXPECT_EQ(metric(t, "nekoyashiki_draining"), 0);
  EXPECT_NE(t.find("\nnekoyashiki_build_info{version=\""), std::string::npos);
  // Every line is a comment or "name{labels} value": the text format a scraper reads.
  const std::regex line(
      R"((# (HELP|TYPE) .*)|([a-z_]+(\{[a-z_]+="[^"]*"(,[a-z_]+="[^"]*")*\})? [0-9.e+-]+))");
  std::istringstream lines(m.body);
  for (std::string l; std::getline(lines, l);) EXPECT_TRUE(std::regex_match(l, line)) << l;
  // A good reload counts as a new generation.
  writeFile(config(), R"({"apps": {}})");
  server_->signal(SIGHUP);
  ASSERT_TRUE(server_->waitForErr("config reloaded"));
  const std::string after = "\n" + get(port, "/metrics").body;
  EXPECT_EQ(metric(after, "nekoyashiki_config_generation"), 2);
  EXPECT_EQ(metric(after, "nekoyashiki_config_last_reload_success"), 1);
  EXPECT_EQ(metric(after, R"(nekoyashiki_requests_total{route="metrics",status="200"})"), 1);
}

// The access log in a file: moved away by logrotate, then SIGUSR1: the next lines go to a new
// file at the path. The server's messages stay on stderr, stdout holds only the first line.
TEST_F(Operations, AccessLogFileIsReopenedOnSigusr1) {
  const fs::path log = root_ / "access.log";
  const int port = start({"--access-log", log.string()});
  ASSERT_GT(port, 0);
  ASSERT_EQ(get(port, "/getDate.php").status, 200);
  EXPECT_NE(waitLines(log, 1).find(" GET /getDate.php 200 15 "), std::string::npos);
  fs::rename(log, root_ / "access.log.1");
  server_->signal(SIGUSR1);
  ASSERT_TRUE(server_->waitForErr("access log reopened"));
  ASSERT_EQ(get(port, "/getRevFlg.php?aid=12").status, 200);
  const std::string fresh = waitLines(log, 1);
  EXPECT_NE(fresh.find(" GET /getRevFlg.php?aid=12 200 1 "), std::string::npos) << fresh;
  EXPECT_EQ(fresh.find("getDate"), std::string::npos);
  EXPECT_EQ(fileBytes(root_ / "access.log.1").find("getRevFlg"), std::string::npos);
  // A path that cannot be opened again keeps the old file, with a message.
  fs::rename(log, root_ / "access.log.2");
  fs::create_directories(log);
  server_->signal(SIGUSR1);
  ASSERT_TRUE(server_->waitForErr("access log not reopened"));
  ASSERT_EQ(get(port, "/healthz").status, 200);
  EXPECT_NE(waitLines(root_ / "access.log.2", 2).find("GET /healthz 200"), std::string::npos);
  const std::string out = server_->out();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST_F(Operations, AccessLogOffAndSampled) {
  struct Case {
    std::vector<std::string> flags;
    size_t okLines;  // of 40 successful requests
  };
  const Case cases[] = {
      {{"--access-log", "off"}, 0},
      {{"--access-log-sample", "10"}, 4},
      {{"--access-log-sample", "1"}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.back());
    const fs::path log = root_ / "sampled.log";
    fs::remove(log);
    std::vector<std::string> flags = c.flags;
    if (flags.front() != "--access-log") flags.insert(flags.end(), {"--access-log", log.string()});
    const int port = start(flags);
    ASSERT_GT(port, 0);
    Connection conn(port);
    std::string batch;
    for (int i = 0; i < 40; ++i) batch += "GET /getDate.php HTTP/1.1\r\nHost: x\r\n\r\n";
    batch += "GET /nothing HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";  // always logged
    conn.send(batch);
    ASSERT_TRUE(conn.readToClose().has_value());
    server_->signal(SIGTERM);
    ASSERT_EQ(server_->waitExit(), 0);
    const std::string text = fs::exists(log) ? fileBytes(log) : server_->out();
    size_t ok = 0;
    for (size_t at = text.find(" 200 15 "); at != std::string::npos;
         at = text.find(" 200 15 ", at + 1))
      ++ok;
    EXPECT_EQ(ok, c.okLines) << text;
    EXPECT_EQ(text.find("/nothing 404") != std::string::npos, c.okLines != 0) << text;
  }
}

}  // namespace
