#pragma once
// A game server on loopback that a test programs: an answer (body and status, or the bytes
// of a file) per path, a path that hangs until released, a cookie to hand out; every request
// is recorded with its target (path and query, exactly as sent) and the cookies it carried.
// A path with no answer gets 404.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace server_test {

class TestServer {
 public:
  struct Hit {
    std::string path;    // "/getDate.php"
    std::string target;  // "/getNewRelease.php?osid=1&aid=12"
    std::string cookie;  // the Cookie header ("" without)
  };

  // On `port` (a server started again where an earlier one stood), or any free port.
  explicit TestServer(int port = 0) {
    server_.Get(".*",
                [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
    if (port > 0) {
      port_ = server_.bind_to_port("127.0.0.1", port) ? port : 0;
    } else {
      port_ = server_.bind_to_any_port("127.0.0.1");
    }
    EXPECT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  // The base URL the game appends its paths to.
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  void answer(const std::string& path, std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = {std::move(body), status};
  }
  void answerFile(const std::string& path, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.good()) << file;
    answer(path, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  void forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.erase(path);
  }
  // Answers to `path` wait until release() (or the server's end).
  void hang(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    hanging_.insert(path);
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      hanging_.clear();
    }
    released_.notify_all();
  }
  // Answers to `path` carry this Set-Cookie header.
  void setCookie(const std::string& path, std::string cookie) {
    std::lock_guard<std::mutex> lock(mutex_);
    cookies_[path] = std::move(cookie);
  }

  std::vector<Hit> hits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_;
  }
  std::vector<std::string> targets() const {
    std::vector<std::string> out;
    for (const Hit& h : hits()) out.push_back(h.target);
    return out;
  }
  int count(const std::string& path) const {
    int n = 0;
    for (const Hit& h : hits()) n += h.path == path ? 1 : 0;
    return n;
  }
  void clearHits() {
    std::lock_guard<std::mutex> lock(mutex_);
    hits_.clear();
  }

 private:
  struct Answer {
    std::string body;
    int status = 200;
  };

  void handle(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock<std::mutex> lock(mutex_);
    hits_.push_back({req.path, req.target, req.get_header_value("Cookie")});
    released_.wait_for(lock, std::chrono::seconds(30),
                       [&] { return stopping_ || hanging_.count(req.path) == 0; });
    if (auto c = cookies_.find(req.path); c != cookies_.end()) {
      res.set_header("Set-Cookie", c->second);
    }
    auto it = answers_.find(req.path);
    if (it == answers_.end()) {
      res.status = 404;
      res.set_content("not here", "text/plain");
      return;
    }
    res.status = it->second.status;
    res.set_content(it->second.body, "text/plain");
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::map<std::string, Answer> answers_;
  std::set<std::string> hanging_;
  std::map<std::string, std::string> cookies_;
  std::vector<Hit> hits_;
};

}  // namespace server_test
