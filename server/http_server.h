#pragma once
// The HTTP/1.1 front of the server (Boost.Beast on Boost.Asio): a few threads, each with its own
// event loop and its own acceptor on the port (SO_REUSEPORT), serve every connection
// asynchronously. Each request must arrive whole within the read timeout (counted from the
// moment the server starts waiting for it, so a client that drips its headers is cut off),
// each answer must be taken within the write timeout, requests are size-limited and checked
// for framing two readers could disagree on, and connections beyond the cap (in all or from
// one client address) are answered 503 with Retry-After and closed.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "server/access_log.h"
#include "server/answers.h"
#include "server/config.h"
#include "server/result.h"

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
    lastReloadOk_.store(true, std::memory_order_relaxed);
  }
  // A reload that was refused (the snapshot stays).
  void refused() { lastReloadOk_.store(false, std::memory_order_relaxed); }
  // Changes with every set(): a connection re-reads the snapshot only when it moved.
  unsigned long long generation() const { return generation_.load(std::memory_order_acquire); }
  bool lastReloadOk() const { return lastReloadOk_.load(std::memory_order_relaxed); }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Config> config_;
  std::atomic<unsigned long long> generation_{0};
  std::atomic<bool> lastReloadOk_{true};
};

struct ServerLimits {
  std::chrono::milliseconds readTimeout{5000};
  std::chrono::milliseconds writeTimeout{5000};
  // After a stop, connections still busy past this are cut.
  std::chrono::milliseconds stopGrace{10000};
  unsigned headerBytes = 8 * 1024;
  unsigned bodyBytes = 1024;  // the game sends GETs; a body is allowed but small
  int maxConnections = 10000;
  int maxPerClient = 0;  // open connections from one client address at most; 0: no limit
  int threads = 4;
};

class HttpServer {
 public:
  HttpServer(ConfigStore& configs, AccessLog& log, DateClock clock, ServerLimits limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; the reason when it cannot. Port 0 takes a free port.
  [[nodiscard]] Result<void> listen(const std::string& host, unsigned short port);
  // "http://HOST:PORT/" of the bound socket (IPv6 hosts in brackets).
  std::string listenUrl() const;

  // Starts the threads; returns at once.
  void start();
  // The drain before a stop: from now /healthz answers 503 (a load balancer takes this copy
  // out) and every answer closes its connection; everything else is served as before.
  void drain();
  // Stops accepting; idle connections close, requests in flight are answered, then their
  // connections close. Returns at once; wait() returns when all is done.
  void stop();
  void wait();

  struct Impl;  // the sockets and threads (http_server.cpp)

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace nekoserver
