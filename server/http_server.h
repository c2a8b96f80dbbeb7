#pragma once
// The HTTP/1.1 front of the server (Boost.Beast on Boost.Asio): a few threads serve every
// connection asynchronously. Each request must arrive whole within the read timeout (counted
// from the moment the server starts waiting for it, so a client that drips its headers is cut
// off), each answer must be taken within the write timeout, requests are size-limited, and
// connections beyond the cap are closed as they are accepted.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "server/access_log.h"
#include "server/answers.h"
#include "server/config.h"

namespace nekoserver {

// The config now in force. A reload swaps in a whole new snapshot; readers take a snapshot and
// keep it for the request.
class ConfigStore {
 public:
  explicit ConfigStore(std::shared_ptr<const Config> first) : config_(std::move(first)) {}
  std::shared_ptr<const Config> get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return config_;
  }
  void set(std::shared_ptr<const Config> next) {
    std::lock_guard<std::mutex> lock(mutex_);
    config_ = std::move(next);
    generation_.fetch_add(1, std::memory_order_release);
  }
  // Changes with every set(): a connection re-reads the snapshot only when it moved.
  unsigned long long generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Config> config_;
  std::atomic<unsigned long long> generation_{0};
};

struct ServerLimits {
  std::chrono::milliseconds readTimeout{5000};
  std::chrono::milliseconds writeTimeout{5000};
  // After a stop, connections still busy past this are cut.
  std::chrono::milliseconds stopGrace{10000};
  unsigned headerBytes = 8 * 1024;
  unsigned bodyBytes = 1024;  // the game sends GETs; a body is allowed but small
  int maxConnections = 10000;
  int threads = 4;
};

class HttpServer {
 public:
  HttpServer(ConfigStore& configs, AccessLog& log, DateClock clock, ServerLimits limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; false with the reason in `error`. Port 0 takes a free port.
  [[nodiscard]] bool listen(const std::string& host, unsigned short port, std::string& error);
  // "http://HOST:PORT/" of the bound socket (IPv6 hosts in brackets).
  std::string listenUrl() const;

  // Starts the threads; returns at once.
  void start();
  // Stops accepting; idle connections close, requests in flight are answered, then their
  // connections close. Returns at once; wait() returns when all is done.
  void stop();
  void wait();

  struct Impl;  // the sockets and threads (http_server.cpp)

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace nekoserver
