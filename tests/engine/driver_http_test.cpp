// The driver and HTTP: a frame waits for requests in flight, http_hold keeps answers back.
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "driver_fixture.h"

namespace driver_test {
namespace {

using nlohmann::json;

// A local server whose first answer is slow and the others quick, each body the "n" asked.
class SlowServer {
 public:
  SlowServer() {
    server_.Get("/answer", [](const httplib::Request& req, httplib::Response& res) {
      const std::string n = req.get_param_value("n");
      if (n == "1") std::this_thread::sleep_for(std::chrono::milliseconds(300));
      res.set_content(n, "text/plain");
    });
    // One request per connection: a kept-alive connection would hold stop() for seconds.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~SlowServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  bool running() const { return port_ > 0 && server_.is_running(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/answer"; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

class DriverHttpTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    options_.httpTimeout = 5;
  }
};

TEST_F(DriverHttpTest, AnAnswerArrivesAtTheStartOfTheNextFrame) {
  SlowServer server;
  ASSERT_TRUE(server.running());
  app_.requestUrl = server.url();
  launch();
  const auto a = drive(R"({"cmd":"tap","x":240,"y":480})"
                       "\n"
                       R"({"cmd":"step","frames":1})"
                       "\n"
                       R"({"cmd":"state"})"
                       "\n"
                       R"({"cmd":"events"})"
                       "\n");
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[1]["frames"], 1);
  // The frame waited for the slow answer in real time, then delivered it.
  EXPECT_EQ(a[2]["state"]["answers"], json({"ok:1"}));
  bool sent = false, done = false;
  for (const json& e : a[3]["events"]) {
    if (e["type"] == "http") sent = true;
    if (e["type"] == "http_done") {
      done = true;
      EXPECT_TRUE(sent);
      EXPECT_EQ(e["ok"], true);
      EXPECT_EQ(e["status"], 200);
    }
  }
  EXPECT_TRUE(done);
}

TEST_F(DriverHttpTest, HoldKeepsAnswersBackUntilTurnedOffThenDeliversInSendOrder) {
  SlowServer server;
  ASSERT_TRUE(server.running());
  app_.requestUrl = server.url();
  launch();
  const auto a = drive(R"({"cmd":"http_hold","on":true})"
                       "\n"
                       R"({"cmd":"tap","x":240,"y":480})"
                       "\n"
                       R"({"cmd":"tap","x":240,"y":480})"
                       "\n"
                       R"({"cmd":"step","frames":3})"
                       "\n"
                       R"({"cmd":"state"})"
                       "\n"
                       R"({"cmd":"http_hold","on":false})"
                       "\n"
                       R"({"cmd":"state"})"
                       "\n"
                       R"({"cmd":"step","frames":1})"
                       "\n"
                       R"({"cmd":"state"})"
                       "\n");
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(a[0], json({{"ok", true}}));
  EXPECT_EQ(a[3]["frames"], 3);  // frames do not wait while answers are held
  EXPECT_EQ(a[4]["state"]["taps"], 2);
  EXPECT_EQ(a[4]["state"]["answers"], json::array());
  EXPECT_EQ(a[5], json({{"ok", true}}));
  EXPECT_EQ(a[6]["state"]["answers"], json::array());  // delivered only at a frame start
  // The slow first request is answered before the quick second one: send order.
  EXPECT_EQ(a[8]["state"]["answers"], json({"ok:1", "ok:2"}));
}

TEST_F(DriverHttpTest, ARequestThatCannotBeSentFailsAtTheNextFrame) {
  app_.requestUrl = "no-scheme.example/answer";
  launch();
  const auto a = drive(R"({"cmd":"tap","x":240,"y":480})"
                       "\n"
                       R"({"cmd":"state"})"
                       "\n"
                       R"({"cmd":"step","frames":1})"
                       "\n"
                       R"({"cmd":"state"})"
                       "\n");
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[1]["state"]["answers"], json::array());
  EXPECT_EQ(a[3]["state"]["answers"], json({"failed"}));
}

}  // namespace
}  // namespace driver_test
