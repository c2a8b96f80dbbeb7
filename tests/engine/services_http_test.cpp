// The HTTP client against a local server on 127.0.0.1: success and failure, timeouts, the
// body limit, delivery order, hold, cookies and shutdown with requests in flight.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/services/cookie_jar.h"
#include "engine/services/events.h"
#include "engine/services/files.h"
#include "engine/services/http.h"

namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A request handler that blocks until the test opens it.
class Gate {
 public:
  // The predicate lets a caller through at once if the gate was opened before it arrived, and
  // sends it back to sleep after a spurious wakeup.
  void wait() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return open_; });
  }
  // Wakes all waiting handlers, since several server threads may be blocked here. The gate never
  // closes again, so opening it twice, as a test and then TearDown do, changes nothing.
  void open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  // Guards open_, which the test thread writes and the server's handler threads read.
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// A loopback port held by the test. Listening, it accepts connections (the kernel completes
// them) but never answers; not listening, it refuses them, and no other program can take it.
class SilentPort {
 public:
  enum class Listen { Yes, No };
  // Port 0 lets the kernel choose a free port, and getsockname reads back which one it was. The
  // socket stays bound until the destructor, which is what reserves the port.
  explicit SilentPort(Listen listen = Listen::Yes) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    // The listen call is reached only after a successful bind and only for Listen::Yes; without it
    // the kernel refuses connections to the port.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        (listen == Listen::Yes && ::listen(fd_, 16) != 0))
      ADD_FAILURE() << "cannot hold a port";
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentPort() { ::close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/never"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A copy of what a closure was given, so that a test can look at it after the delivery is over.
// The defaults describe a request that failed without an HTTP answer.
struct Answer {
  std::string tag;
  bool ok = false;
  long status = 0;
  std::string body;
};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok|2|ねこ", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      gate_.wait();
      res.set_content("slow", "text/plain");
    });
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'z'), "application/octet-stream");
    });
    // No Content-Length: only the running count can stop it.
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider(
          "application/octet-stream",
          [total, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
            const size_t n = std::min<size_t>(4096, total - sent);
            if (n > 0) {
              std::string chunk(n, 'c');
              sink.write(chunk.data(), n);
              sent += n;
            }
            if (sent >= total) sink.done();
            return true;
          });
    });
    server_.Get("/setcookie", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "sid=abc123; Path=/; Max-Age=3600");
      res.set_content("set", "text/plain");
    });
    // 60 cookies of new names at every call, as a hostile date server sent.
    server_.Get("/manycookies", [this](const httplib::Request&, httplib::Response& res) {
      const int round = ++cookieRounds_;
      for (int i = 0; i < 60; ++i) {
        res.headers.emplace("Set-Cookie", "c" + std::to_string(round) + "_" + std::to_string(i) +
                                              "=" + std::string(100, 'v') + "; Max-Age=3600");
      }
      res.set_content("many", "text/plain");
    });
    server_.Get("/echocookie", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server_.Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    server_.Get("/tohello", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello");
    });
    // A body sent compressed though the client asked for no encoding.
    server_.Get("/gzipped", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8), "text/plain");
    });
    server_.Get("/identity", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "Identity");
      res.set_content("plain", "text/plain");
    });
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    dir_ = fs::temp_directory_path() /
           ("neko_http_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    recorder().take();
    recorder().enable(true);
  }
  void TearDown() override {
    gate_.open();
    server_.stop();
    thread_.join();
    recorder().enable(false);
    recorder().take();
    fs::remove_all(dir_);
  }

  static engine::EventRecorder& recorder() { return engine::Director::getInstance().recorder(); }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Only queues the request. The closure adds to answers_ when a later deliverFinished runs it, so
  // the order of answers_ is the order of delivery. The tag is captured by value because the
  // closure outlives this call.
  void get(HttpClient& c, const std::string& u, const std::string& tag, bool cookies = false) {
    HttpRequest r;
    r.url = u;
    r.useCookies = cookies;
    r.onResponse = [this, tag](HttpClient&, const HttpResponse& resp) {
      answers_.push_back(
          {tag, resp.succeeded, resp.status, std::string(resp.body.begin(), resp.body.end())});
    };
    c.send(std::move(r));
  }
  // Waits (in real time) until only `n` requests are in flight.
  static void waitInFlight(HttpClient& c, size_t n) {
    while (c.inFlight() > n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One answer, fetched to the end.
  Answer fetch(HttpClient& c, const std::string& u, bool cookies = false) {
    // Earlier answers are dropped, and the client must have no other answer pending, since exactly
    // one is expected. waitIdle only waits for the transfer to end; it is deliverFinished that
    // runs the closure.
    answers_.clear();
    get(c, u, "one", cookies);
    c.waitIdle();
    c.deliverFinished();
    EXPECT_EQ(answers_.size(), 1u) << u;
    // The EXPECT above does not stop the function, so an empty list is handled here; the default
    // Answer reads as a failure.
    return answers_.empty() ? Answer{} : answers_[0];
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  Gate gate_;
  fs::path dir_;
  std::vector<Answer> answers_;
  std::atomic<int> cookieRounds_{0};
};

}  // namespace

TEST_F(HttpTest, SuccessIsACompletedTransferWithStatus200) {
  HttpClient c;
  Answer a = fetch(c, url("/hello"));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "ok|2|ねこ");

  a = fetch(c, url("/missing"));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.status, 404);

  a = fetch(c, url("/tohello"));  // a redirect within http is followed
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.body, "ok|2|ねこ");

  a = fetch(c, url("/tofile"));  // but never to another protocol
  EXPECT_FALSE(a.ok);

  // Bound but not listening, the port refuses the connection for certain. No HTTP answer arrives,
  // so the status stays 0, unlike the 404 above, which failed with a status.
  const SilentPort closed(SilentPort::Listen::No);
  a = fetch(c, closed.url());  // nobody listens
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.status, 0);
}

TEST_F(HttpTest, AnswersRunOnlyInDeliverFinishedOnTheCallingThread) {
  HttpClient c;
  const auto mainThread = std::this_thread::get_id();
  // A default thread id belongs to no thread, so it marks that the closure has not run yet.
  std::thread::id ranOn;
  HttpRequest r;
  r.url = url("/hello");
  r.onResponse = [&](HttpClient&, const HttpResponse&) { ranOn = std::this_thread::get_id(); };
  c.send(std::move(r));
  EXPECT_EQ(c.inFlight(), 1u);
  c.waitIdle();
  EXPECT_EQ(c.inFlight(), 0u);
  EXPECT_EQ(ranOn, std::thread::id());  // finished, but not yet delivered
  c.deliverFinished();
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(HttpTest, UrlsWithoutHttpSchemeFailAtOnceAndAreDeliveredAtTheNextFrame) {
  HttpClient c;
  // Besides other schemes, the list has addresses without any scheme, which some HTTP libraries
  // would complete to http, and "httpx", which a check for the prefix "http" alone would let
  // through.
  for (const char* u : {"", "getDate.php", "ftp://127.0.0.1/x", "file:///etc/passwd",
                        "127.0.0.1/hello", "httpx://a"}) {
    answers_.clear();
    get(c, u, u);
    // Nothing is sent for such a URL, yet the closure does not run inside send; the failure waits
    // for deliverFinished like any other answer.
    EXPECT_EQ(c.inFlight(), 0u) << u;
    EXPECT_TRUE(answers_.empty()) << u;
    c.deliverFinished();
    ASSERT_EQ(answers_.size(), 1u) << u;
    EXPECT_FALSE(answers_[0].ok) << u;
    EXPECT_EQ(answers_[0].status, 0) << u;
  }
  // The scheme is not case-sensitive.
  EXPECT_TRUE(fetch(c, "HTTP://127.0.0.1:" + std::to_string(port_) + "/hello").ok);
}

TEST_F(HttpTest, AServerThatNeverAnswersTimesOut) {
  SilentPort silent;
  HttpClient c;
  // The kernel completes the connection to the silent port, so it is the limit on the request as a
  // whole that must end this one, not the one on connecting.
  c.setTimeout(1);
  Answer a = fetch(c, silent.url());
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.status, 0);
}

TEST_F(HttpTest, BodiesOverTheLimitFail) {
  HttpClient c;
  // The limit itself is allowed: 1000 bytes pass and 1001 fail, with a declared length as well as
  // in chunks. The 100000-byte body takes 25 chunks and so goes over the limit while more is still
  // to come.
  c.setMaxBodyBytes(1000);
  struct Case {
    std::string path;
    bool ok;
  };
  const Case cases[] = {
      {"/bytes/1000", true},    {"/bytes/1001", false},     {"/chunked/1000", true},
      {"/chunked/1001", false}, {"/chunked/100000", false},
  };
  for (const Case& k : cases) {
    Answer a = fetch(c, url(k.path));
    EXPECT_EQ(a.ok, k.ok) << k.path;
    if (k.ok) {
      EXPECT_EQ(a.body.size(), 1000u) << k.path;
    }
  }
}

// No encoding is asked for, so nothing is inflated: an encoded body fails instead of
// reaching the reader as a compressed stream (or, inflated, as a gzip bomb).
TEST_F(HttpTest, AnEncodedBodyFailsAndIdentityIsPlain) {
  HttpClient c;
  Answer gz = fetch(c, url("/gzipped"));
  EXPECT_FALSE(gz.ok);
  // The status is that of a success, so a reader must go by the success flag and not by the status
  // alone.
  EXPECT_EQ(gz.status, 200);
  EXPECT_TRUE(gz.body.empty());
  Answer id = fetch(c, url("/identity"));
  EXPECT_TRUE(id.ok);
  EXPECT_EQ(id.body, "plain");
}

TEST_F(HttpTest, TheDefaultLimitIsFourMebibytes) {
  HttpClient c;
  // 4 * 1024 * 1024 is 4194304 bytes; that size passes and a single byte more fails.
  constexpr size_t kLimit = 4u * 1024 * 1024;
  Answer a = fetch(c, url("/bytes/" + std::to_string(kLimit)));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.body.size(), kLimit);
  EXPECT_FALSE(fetch(c, url("/chunked/" + std::to_string(kLimit + 1))).ok);
}

TEST_F(HttpTest, AFinishedAnswerNeverWaitsForAnUnfinishedOne) {
  HttpClient c;
  get(c, url("/slow"), "slow");
  get(c, url("/hello"), "fast");
  waitInFlight(c, 1);  // the fast one is done, the slow one waits at the gate
  c.deliverFinished();
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].tag, "fast");
  gate_.open();
  c.waitIdle();
  c.deliverFinished();
  ASSERT_EQ(answers_.size(), 2u);
  EXPECT_EQ(answers_[1].tag, "slow");
  EXPECT_EQ(answers_[1].body, "slow");
}

TEST_F(HttpTest, AnswersFinishedTogetherAreDeliveredInSendOrder) {
  HttpClient c;
  get(c, url("/slow"), "1 slow");
  get(c, url("/hello"), "2 fast");
  get(c, "nohttp", "3 failed at once");
  get(c, url("/missing"), "4 missing");
  // Requests 2, 3 and 4 are finished by now but stay undelivered until the first one is done too.
  // Delivery by order of completion would put "1 slow" last.
  waitInFlight(c, 1);
  gate_.open();
  c.waitIdle();
  c.deliverFinished();
  ASSERT_EQ(answers_.size(), 4u);
  // The first character of each tag is its place in the send order: for i = 2, '1' + 2 is '3'.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(answers_[i].tag[0], static_cast<char>('1' + i));
}

TEST_F(HttpTest, HeldAnswersWaitAndDoNotCountAsInFlight) {
  HttpClient c;
  c.setHold(true);
  get(c, url("/hello"), "a");
  get(c, "nohttp", "b");
  // Returns although answers are held back, because a held answer has already finished its
  // transfer.
  c.waitIdle();
  EXPECT_EQ(c.inFlight(), 0u);
  c.deliverFinished();
  EXPECT_TRUE(answers_.empty());
  c.setHold(false);
  c.deliverFinished();
  ASSERT_EQ(answers_.size(), 2u);
  EXPECT_EQ(answers_[0].tag, "a");
  EXPECT_EQ(answers_[1].tag, "b");
}

TEST_F(HttpTest, AClosureMaySendTheNextRequest) {
  HttpClient c;
  HttpRequest r;
  r.url = url("/hello");
  // The closure sends through the client it is handed, so deliverFinished must cope with a new
  // request while it is running closures.
  r.onResponse = [this](HttpClient& client, const HttpResponse&) {
    get(client, url("/bytes/3"), "second");
  };
  c.send(std::move(r));
  c.waitIdle();
  c.deliverFinished();
  // The second request is answered at a later delivery, never inside the one that sent it.
  EXPECT_TRUE(answers_.empty());
  c.waitIdle();
  c.deliverFinished();
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].body, "zzz");
}

// An answer belongs to the node that asked: freed before the answer comes (a scene replaced
// while its request is in flight), its closure never runs; alive, it runs as any other.
TEST_F(HttpTest, AnAnswerWhoseOwnerWasFreedIsDroppedUnrun) {
  HttpClient c;
  auto gone = engine::Node::create();
  auto kept = engine::Node::create();
  std::vector<std::string> ran;
  // Each node sends one request that reaches the server and one that fails at once, so both ways
  // of finishing are checked against a freed owner.
  for (auto [node, tag] : {std::pair{gone.get(), "gone"}, std::pair{kept.get(), "kept"}}) {
    for (const std::string& u : {url("/hello"), std::string("nohttp")}) {
      HttpRequest r;
      r.url = u;
      r.owner = node;
      // The node is captured as a plain pointer that does not keep it alive; running the closure
      // for the freed node would read freed memory. The captures are written as node = node
      // because C++17 does not let a lambda capture structured bindings directly.
      r.onResponse = [&ran, node = node, tag = tag](HttpClient&, const HttpResponse&) {
        ran.push_back(std::string(tag) + ":" + std::to_string(node->getTag()));
      };
      c.send(std::move(r));
    }
  }
  get(c, url("/hello"), "unowned");
  // Set after sending, so the 7 in the results shows that the closure reads the node at delivery.
  kept->setTag(7);
  // Frees the node after its requests were sent and before any answer is delivered.
  gone.reset();
  c.waitIdle();
  c.deliverFinished();
  EXPECT_EQ(ran, (std::vector<std::string>{"kept:7", "kept:7"}));
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].tag, "unowned");
  // The dropped answers still count as delivered: every request shows its end.
  size_t done = 0;
  for (const auto& e : recorder().take()) done += e.value("type", "") == "http_done" ? 1 : 0;
  // Two requests for each of the two nodes and one unowned make five, although only three closures
  // ran.
  EXPECT_EQ(done, 5u);
}

TEST_F(HttpTest, CookiesAreUsedOnlyByRequestsThatAskForThem) {
  HttpClient c;
  const std::string jar = (dir_ / "cookies.txt").string();
  c.setCookieFile(jar);
  EXPECT_TRUE(fetch(c, url("/setcookie"), true).ok);
  // Only the name and value come back; Path and Max-Age are instructions to the client and are not
  // sent to the server.
  EXPECT_EQ(fetch(c, url("/echocookie"), true).body, "sid=abc123");
  EXPECT_EQ(fetch(c, url("/echocookie"), false).body, "");
  EXPECT_TRUE(fs::exists(jar));

  // A new client (the next run of the game) reads the file.
  HttpClient next;
  // The first client is still alive here, so its cookies must already be in the file and not wait
  // for its destructor.
  next.setCookieFile(jar);
  EXPECT_EQ(fetch(next, url("/echocookie"), false).body, "");
  EXPECT_EQ(fetch(next, url("/echocookie"), true).body, "sid=abc123");

  // A request without cookies never stores what the server sets.
  HttpClient third;
  const std::string otherJar = (dir_ / "other.txt").string();
  third.setCookieFile(otherJar);
  EXPECT_TRUE(fetch(third, url("/setcookie"), false).ok);
  // This request does ask for cookies, so an empty header means that none was stored by the one
  // before.
  EXPECT_EQ(fetch(third, url("/echocookie"), true).body, "");
}

// A server that sets cookies of new names at every answer fills the jar only to its bounds:
// the file stops growing, and the newest cookies are the ones kept.
TEST_F(HttpTest, TheCookieJarIsBounded) {
  const fs::path jar = dir_ / "cookies.txt";
  uintmax_t size = 0;
  {
    HttpClient c;
    c.setCookieFile(jar.string());
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(fetch(c, url("/manycookies"), true).ok);
    size = fs::file_size(jar);
    EXPECT_LE(size, engine::CookieLimits{}.perHost * 200 + 200);
    const std::string sent = fetch(c, url("/echocookie"), true).body;
    EXPECT_NE(sent.find("c8_49="), std::string::npos);  // the newest stay
    EXPECT_EQ(sent.find("c1_0="), std::string::npos);   // the oldest went
  }
  // The next run reads the bounded jar and keeps it bounded.
  HttpClient next;
  next.setCookieFile(jar.string());
  EXPECT_TRUE(fetch(next, url("/manycookies"), true).ok);
  EXPECT_LE(fs::file_size(jar), size + 200);
}

// The jar's lines: what is kept of each, table by table.
TEST(CookieJar, LinesAreBoundedPerHostInAllAndBySize) {
  auto line = [](const std::string& host, int i, size_t valueBytes = 1) {
    return host + "\tFALSE\t/\tFALSE\t0\tn" + std::to_string(i) + "\t" +
           std::string(valueBytes, 'v');
  };
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    engine::CookieLimits limits;
    std::vector<std::string> kept;
  };
  const engine::CookieLimits small{2, 3, 64};
  const Row rows[] = {
      {"within the limits", {line("a", 1), line("b", 2)}, small, {line("a", 1), line("b", 2)}},
      {"a host's oldest go",
       {line("a", 1), line("a", 2), line("a", 3)},
       small,
       {line("a", 2), line("a", 3)}},
      {"a host written with a dot or HttpOnly is the same host",
       {line(".a", 1), line("#HttpOnly_a", 2), line("A", 3)},
       small,
       {line("#HttpOnly_a", 2), line("A", 3)}},
      {"the oldest of all go",
       {line("a", 1), line("b", 2), line("c", 3), line("d", 4)},
       small,
       {line("b", 2), line("c", 3), line("d", 4)}},
      {"a cookie too long goes", {line("a", 1, 100), line("a", 2)}, small, {line("a", 2)}},
      {"a host the file would read as a comment goes",
       {line("#a", 1), line("a", 2)},
       small,
       {line("a", 2)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> lines = row.lines;
    EXPECT_EQ(engine::boundCookies(lines, row.limits), row.lines.size() - row.kept.size());
    EXPECT_EQ(lines, row.kept);
  }
  EXPECT_EQ(engine::cookieLines("# a comment\n\nx\ty\r\n#HttpOnly_h\tz\n"),
            (std::vector<std::string>{"x\ty", "#HttpOnly_h\tz"}));
}

// Whatever else than a regular file stands at the cookie file's path is neither read nor
// written through: a link to the save is not truncated, a pipe does not block the request.
TEST_F(HttpTest, TheCookieFileIsOnlyARegularFile) {
  const fs::path jar = dir_ / "cookies.txt";
  const fs::path other = dir_ / "save.sqlite";
  struct Row {
    const char* what;
    std::function<void()> make;
  };
  const Row rows[] = {
      {"a link to another file", [&] { fs::create_symlink(other, jar); }},
      {"a dangling link", [&] { fs::create_symlink(dir_ / "nowhere", jar); }},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(jar.c_str(), 0644), 0); }},
      {"a folder", [&] { fs::create_directory(jar); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(jar);
    std::ofstream(other) << "progress";
    row.make();
    const fs::file_status before = fs::symlink_status(jar);
    {
      HttpClient c;
      c.setCookieFile(jar.string());
      c.setTimeout(5);
      EXPECT_TRUE(fetch(c, url("/setcookie"), true).ok);
      // Cookies still work for the run, in memory.
      EXPECT_EQ(fetch(c, url("/echocookie"), true).body, "sid=abc123");
    }
    EXPECT_EQ(fs::symlink_status(jar).type(), before.type());
    std::ifstream in(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "progress");
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  }
  fs::remove_all(jar);
}

TEST_F(HttpTest, TheDefaultCookieFileIsInTheWritableDirectory) {
  engine::FileUtils& files = engine::Director::getInstance().files();
  // The director's FileUtils is shared by all tests, so the old path is kept here and put back
  // below.
  const std::string before = files.getWritablePath();
  files.setWritablePath(dir_.string());
  {
    // No cookie file is set on this client, so it has to use its default.
    HttpClient c;
    EXPECT_TRUE(fetch(c, url("/setcookie"), true).ok);
  }
  files.setWritablePath(before);
  EXPECT_TRUE(fs::exists(dir_ / "cookies.txt"));
}

TEST_F(HttpTest, SendAndDeliveryAreRecorded) {
  HttpClient c;
  fetch(c, url("/hello"), true);
  fetch(c, url("/missing"));
  auto events = recorder().take();
  std::vector<nlohmann::json> http;
  // Other kinds of events are left out. Each fetch ends with its delivery, so the rest must
  // alternate: send, done, send, done.
  for (auto& e : events)
    if (e["type"] == "http" || e["type"] == "http_done") http.push_back(e);
  ASSERT_EQ(http.size(), 4u);
  EXPECT_EQ(http[0]["type"], "http");
  EXPECT_EQ(http[0]["url"], url("/hello"));
  EXPECT_EQ(http[0]["cookies"], true);
  EXPECT_EQ(http[1]["type"], "http_done");
  EXPECT_EQ(http[1]["ok"], true);
  EXPECT_EQ(http[1]["status"], 200);
  EXPECT_EQ(http[2]["cookies"], false);
  EXPECT_EQ(http[3]["ok"], false);
  EXPECT_EQ(http[3]["status"], 404);
}

TEST_F(HttpTest, DestroyingWithRequestsInFlightIsSafe) {
  SilentPort silent;
  // Declared outside the block so that it outlives the client and can show a closure run by the
  // client's destructor.
  bool ran = false;
  {
    HttpClient c;
    for (int i = 0; i < 5; ++i) {
      HttpRequest r;
      r.url = silent.url();
      r.onResponse = [&](HttpClient&, const HttpResponse&) { ran = true; };
      c.send(std::move(r));
    }
    HttpRequest r;
    // This one is held inside a handler rather than on a silent port, and the gate stays shut
    // until TearDown. The client's destructor must therefore return without waiting for an answer.
    r.url = url("/slow");
    c.send(std::move(r));
    EXPECT_EQ(c.inFlight(), 6u);
  }
  EXPECT_FALSE(ran);
}

TEST_F(HttpTest, BadTimeoutSettingsAreIgnored) {
  SilentPort silent;
  HttpClient c;
  // The one valid setting comes first, and each of the bad ones after it must leave it in force; a
  // 0 or an infinity taken as "no limit" would make the fetch wait forever.
  c.setTimeout(1);
  c.setTimeout(0);
  c.setTimeout(-5);
  c.setTimeout(std::numeric_limits<double>::quiet_NaN());
  c.setConnectTimeout(std::numeric_limits<double>::infinity());
  // Still the 1-s timeout: the request ends instead of hanging.
  EXPECT_FALSE(fetch(c, silent.url()).ok);
}
