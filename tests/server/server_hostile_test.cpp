// The server against hostile clients and a hostile environment: request framing two readers
// could disagree on, a stdout nobody reads, config files that are not regular files, too few
// file descriptors. Each class is a table: the next member found is one more row.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/server/server_process.h"

namespace fs = std::filesystem;
using namespace server_test;

namespace {

constexpr const char* kStamp = "20261224|213005";

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "neko_hostile_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "pics");
    fs::copy_file(NEKO_SERVER_BANNER, root_ / "pics" / "cat.png");
    writeFile(config(), configText("pics/cat.png"));
  }
  void TearDown() override {
    server_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static std::string configText(const std::string& banner) {
    return R"({"apps": {"12": {"release_count": 5, "review": 1,
      "banner": {"image": ")" +
           banner + R"(", "link": "https://nekoyashiki.example/"}}}})";
  }
  fs::path config() const { return root_ / "config.json"; }
  std::vector<std::string> args(std::vector<std::string> extra = {}) const {
    std::vector<std::string> all = {
        "--config", config().string(), "--listen", "127.0.0.1:0", "--clock",
        kStamp,     "--drain-grace",   "0"};
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }
  int start(std::vector<std::string> extra = {}) {
    server_ = std::make_unique<ServerProcess>(args(std::move(extra)));
    return server_->waitListening();
  }

  fs::path root_;
  std::unique_ptr<ServerProcess> server_;
};

// Answers on a connection (HTTP/1.1 or, to an HTTP/1.0 request, HTTP/1.0).
size_t answersIn(const std::string& raw) {
  size_t n = 0;
  for (size_t at = raw.find("HTTP/1."); at != std::string::npos; at = raw.find("HTTP/1.", at + 1)) {
    ++n;
  }
  return n;
}

int firstStatus(const std::string& raw) {
  return raw.rfind("HTTP/1.", 0) == 0 && raw.size() > 9 ? std::atoi(raw.c_str() + 9) : 0;
}

// Where a request ends must be read the same way by every reader on the way; a request whose
// end is in doubt is answered 400 and its connection closed, so bytes after it are never
// taken as a second request. Valid framings (and absolute-form targets, which HTTP/1.1 servers
// must accept) are answered as usual.
TEST_F(Hostile, RequestFramingTwoReadersCouldDisagreeOn) {
  const int port = start();
  ASSERT_GT(port, 0);
  // Smuggled after the first request's body, if a reader takes the body to be empty.
  const std::string next =
      "GET /getRevFlg.php?aid=12 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  const std::string chunkedEnd = "0\r\n\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    int status;      // of the first answer
    size_t answers;  // answers on the connection before it closes
  };
  const Case cases[] = {
      {"te-xchunked",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\n\r\n" + chunkedEnd +
           next,
       400, 1},
      {"te-chunked-identity",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, identity\r\n\r\n" +
           chunkedEnd + next,
       400, 1},
      {"te-identity",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: identity\r\n\r\n" + next, 400,
       1},
      {"te-two-fields",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: "
       "gzip\r\n\r\n" +
           chunkedEnd + next,
       400, 1},
      {"te-chunked-twice",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, chunked\r\n\r\n" +
           chunkedEnd + next,
       400, 1},
      {"te-empty-coding",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: ,chunked\r\n\r\n" + chunkedEnd +
           next,
       400, 1},
      {"te-and-length",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: "
       "5\r\n\r\n" +
           chunkedEnd + next,
       400, 1},
      {"te-in-http10",
       "GET /getDate.php HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedEnd + next, 400,
       1},
      {"two-lengths",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 5\r\n\r\n" +
           next,
       400, 1},
      {"negative-length",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n" + next, 400, 1},
      {"hex-length", "GET /getDate.php HTTP/1.1\r\nHost: x\r\nContent-Length: 0x5\r\n\r\n" + next,
       400, 1},
      {"space-before-colon",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding : chunked\r\n\r\n" + chunkedEnd +
           next,
       400, 1},
      {"chunk-size-overflow",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
       "chunked\r\n\r\nffffffffffffffffffff\r\n",
       400, 1},
      {"chunked-body-too-big",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" +
           std::string(2048, 'a') + "\r\n" + chunkedEnd,
       413, 1},
      {"no-host", "GET /getDate.php HTTP/1.1\r\n\r\n" + next, 400, 1},
      {"two-hosts", "GET /getDate.php HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n" + next, 400, 1},
      {"relative-target", "GET getDate.php HTTP/1.1\r\nHost: x\r\n\r\n" + next, 400, 1},
      {"ftp-target", "GET ftp://x/getDate.php HTTP/1.1\r\nHost: x\r\n\r\n" + next, 400, 1},
      {"url-without-authority", "GET http:///getDate.php HTTP/1.1\r\nHost: x\r\n\r\n" + next, 400,
       1},
      // Valid framings: the next request on the connection is answered too.
      {"chunked",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n" +
           chunkedEnd + next,
       200, 2},
      {"chunked-any-case",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\n\r\n" + chunkedEnd +
           next,
       200, 2},
      {"gzip-then-chunked",
       "GET /getDate.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" +
           chunkedEnd + next,
       200, 2},
      {"length", "GET /getDate.php HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc" + next, 200,
       2},
      {"http10-without-host", "GET /getDate.php HTTP/1.0\r\n\r\n", 200, 1},
      {"absolute-form",
       "GET http://api.nekoyashiki.example/getRevFlg.php?aid=12 HTTP/1.1\r\nHost: x\r\n\r\n" + next,
       200, 2},
      {"absolute-form-port-case",
       "GET HTTPS://api.example:8443/getDate.php HTTP/1.1\r\nHost: x\r\n\r\n" + next, 200, 2},
      {"absolute-form-root", "GET http://api.example HTTP/1.1\r\nHost: x\r\n\r\n" + next, 404, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connection conn(port);
    ASSERT_TRUE(conn.connected());
    conn.send(c.bytes);
    const std::optional<std::string> raw = conn.readToClose();
    ASSERT_TRUE(raw.has_value()) << "the connection stayed open";
    EXPECT_EQ(firstStatus(*raw), c.status) << *raw;
    EXPECT_EQ(answersIn(*raw), c.answers) << *raw;
    if (c.status >= 400 && c.answers == 1) {
      EXPECT_EQ(parseReply(*raw).header("connection"), "close") << *raw;
    }
  }
  // The absolute-form target is served as its path names.
  Connection abs(port);
  abs.send(
      "GET http://api.example/getRevFlg.php?aid=12 HTTP/1.1\r\nHost: x\r\nConnection: "
      "close\r\n\r\n");
  EXPECT_EQ(parseReply(abs.readToClose().value_or("")).body, "1");
  EXPECT_EQ(get(port, "/healthz").body, "ok");
}

// A stdout that nobody reads (a pipe whose reader hung) fills after 64 KB. Serving, refusing
// at the cap, health checks and SIGTERM must all go on: the log drops what does not fit.
TEST_F(Hostile, AStdoutNobodyReadsStallsNothing) {
  Spawn how;
  how.readStdout = false;
  server_ = std::make_unique<ServerProcess>(
      args({"--max-connections", "4", "--max-connections-per-client", "0", "--threads", "2"}), how);
  ASSERT_TRUE(server_->waitForErr("serving "));
  const std::string err = server_->err();
  const size_t at = err.find("on http://127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << err;
  const int port = std::atoi(err.c_str() + at + 20);
  ASSERT_GT(port, 0);
  // About 200 KB of access log on one keep-alive connection, far more than a pipe holds.
  const std::string target = "/getDate.php?" + std::string(1500, 'p');
  const std::string one = "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n";
  {
    Connection c(port);
    ASSERT_TRUE(c.connected());
    for (int round = 0; round < 10; ++round) {
      std::string batch;
      for (int i = 0; i < 15; ++i) batch += one;
      ASSERT_TRUE(c.send(batch));
    }
    ASSERT_TRUE(c.send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string raw = c.readToClose(Millis(10000)).value_or("");
    EXPECT_EQ(answersIn(raw), 151u);
  }
  // Connections at the cap are refused (a log line each second), and the rest still served.
  std::vector<std::unique_ptr<Connection>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<Connection>(port));
    held.back()->send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(held.back()->readUntil("\r\n\r\nok").has_value());  // held open from here
  }
  for (int i = 0; i < 3; ++i) {
    Connection over(port);
    over.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(parseReply(over.readToClose(Millis(5000)).value_or("")).status, 503);
  }
  held.clear();
  bool healthy = false;
  for (int i = 0; i < 100 && !healthy; ++i) {
    healthy = get(port, "/healthz").body == "ok";
    if (!healthy) std::this_thread::sleep_for(Millis(20));
  }
  EXPECT_TRUE(healthy);
  server_->signal(SIGTERM);
  EXPECT_EQ(server_->waitExit(Millis(10000)), 0) << server_->err();
}

// A config or banner path that is a FIFO, a device, a folder or too large: each reload is
// refused with the reason, the old config serves, and signals are still taken (SIGTERM stops).
TEST_F(Hostile, ReloadsOfFilesThatAreNotRegularFilesAreRefused) {
  const int port = start();
  ASSERT_GT(port, 0);
  ASSERT_EQ(mkfifo((root_ / "pics" / "fifo.png").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "pics" / "zero.png");
  fs::create_directories(root_ / "pics" / "dir.png");
  {
    std::ofstream big(root_ / "pics" / "big.png", std::ios::binary);
    big << std::string("\x89PNG\r\n\x1a\n", 8);
  }
  fs::resize_file(root_ / "pics" / "big.png", 1500ull * 1000 * 1000);  // sparse: no disk
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* reason;
  };
  const fs::path cfg = config();
  const Case cases[] = {
      {"config-fifo",
       [&] {
         fs::remove(cfg);
         ASSERT_EQ(mkfifo(cfg.c_str(), 0600), 0);
       },
       "is a FIFO"},
      {"banner-fifo", [&] { writeFile(cfg, configText("pics/fifo.png")); }, "is a FIFO"},
      {"banner-device", [&] { writeFile(cfg, configText("pics/zero.png")); },
       "is a character device"},
      {"banner-folder", [&] { writeFile(cfg, configText("pics/dir.png")); }, "is a folder"},
      {"banner-too-large", [&] { writeFile(cfg, configText("pics/big.png")); }, "more than the"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(cfg);
    c.arrange();
    const size_t mark = server_->err().size();
    server_->signal(SIGHUP);
    ASSERT_TRUE(server_->waitForErr("config reload refused", Millis(5000), mark));
    EXPECT_NE(server_->err().find(c.reason, mark), std::string::npos) << server_->err();
    EXPECT_EQ(get(port, "/getNewRelease.php?osid=1&aid=12").body, "5");
  }
  server_->signal(SIGTERM);
  EXPECT_EQ(server_->waitExit(Millis(10000)), 0);
}

// With too few descriptors for a few connections the server does not start half-alive: it
// exits 2 with the reason.
TEST_F(Hostile, TooFewFileDescriptorsExitWithTwo) {
  struct Case {
    int descriptors;
    int threads;
    int exitCode;  // -1: it starts
  };
  const Case cases[] = {{20, 1, 2}, {40, 1, 2}, {64, 8, 2}, {64, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.descriptors) + " descriptors, " + std::to_string(c.threads) +
                 " threads");
    Spawn how;
    const std::string limit = std::to_string(c.descriptors);
    how.launcher = {"prlimit", "--nofile=" + limit + ":" + limit};
    ServerProcess p(args({"--threads", std::to_string(c.threads)}), how);
    if (c.exitCode >= 0) {
      EXPECT_EQ(p.waitExit(), c.exitCode);
      EXPECT_NE(p.err().find("file descriptors"), std::string::npos) << p.err();
      EXPECT_EQ(p.out(), "");
    } else {
      const int port = p.waitListening();
      ASSERT_GT(port, 0) << p.err();
      EXPECT_EQ(get(port, "/healthz").body, "ok");
      EXPECT_TRUE(p.waitForErr("at most 28 connections")) << p.err();
    }
  }
}

}  // namespace
