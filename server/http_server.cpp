#include "server/http_server.h"

#include <list>
#include <optional>
#include <thread>
#include <utility>  // before Asio: its coroutine header needs std::exchange
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace nekoserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// 32 KB/s: the write deadline grows by a second for every 32 KB of an answer's body.
constexpr size_t kSlowestBytesPerMs = 32;

class Session;

struct HttpServer::Impl {
  Impl(ConfigStore& c, AccessLog& l, DateClock d, ServerLimits lim)
      : configs(c), log(l), clock(std::move(d)), limits(lim) {
    // One event loop per thread, each with its own share of the connections: no locks
    // between threads on the way of a request.
    const int n = std::max(1, limits.threads);
    for (int i = 0; i < n; ++i) loops.push_back(std::make_unique<asio::io_context>(1));
    acceptor = std::make_unique<tcp::acceptor>(*loops[0]);
  }

  void accept();
  void onAccept(beast::error_code ec, tcp::socket socket);
  void forget(std::list<std::weak_ptr<Session>>::iterator it) {
    std::lock_guard<std::mutex> lock(sessionsMutex);
    sessions.erase(it);
  }

  ConfigStore& configs;
  AccessLog& log;
  const DateClock clock;
  const ServerLimits limits;
  std::string url;

  std::vector<std::unique_ptr<asio::io_context>> loops;
  size_t nextLoop = 0;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::unique_ptr<asio::steady_timer> retryTimer;
  std::unique_ptr<asio::steady_timer> graceTimer;
  std::vector<std::thread> threads;

  std::atomic<bool> stopping{false};
  std::atomic<int> active{0};
  Clock::time_point lastRefusalLog{};
  std::mutex sessionsMutex;
  std::list<std::weak_ptr<Session>> sessions;
};

// One connection, served by the one thread of its event loop.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HttpServer::Impl& server)
      : stream_(std::move(socket)), server_(server) {
    server_.active.fetch_add(1, std::memory_order_relaxed);
  }
  ~Session() {
    server_.forget(self_);
    server_.active.fetch_sub(1, std::memory_order_relaxed);
  }

  void start(std::list<std::weak_ptr<Session>>::iterator self) {
    self_ = self;
    asio::dispatch(stream_.get_executor(), [me = shared_from_this()] { me->read(); });
  }

  // From the stop: an idle connection closes now, a busy one after its answer.
  void stop() {
    asio::post(stream_.get_executor(), [me = shared_from_this()] {
      me->stopping_ = true;
      if (me->reading_ && !me->gotBytes()) me->close();
    });
  }
  // From the end of the grace period: whatever it is doing.
  void cut() {
    asio::post(stream_.get_executor(), [me = shared_from_this()] { me->close(); });
  }

 private:
  // Whether any of the next request has arrived (the parser takes nothing of a header until
  // the header is whole, so the buffer counts too).
  bool gotBytes() const { return buffer_.size() > 0 || (parser_ && parser_->got_some()); }

  void read() {
    // A connection accepted while the stop was being sent round is told here.
    if (stopping_ || server_.stopping.load(std::memory_order_relaxed)) return close();
    parser_.emplace();
    parser_->header_limit(server_.limits.headerBytes);
    parser_->body_limit(server_.limits.bodyBytes);
    reading_ = true;
    // One deadline for the idle wait and the whole request: dripping bytes does not extend it.
    stream_.expires_after(server_.limits.readTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [me = shared_from_this()](beast::error_code ec, size_t) { me->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    reading_ = false;
    if (ec == http::error::header_limit || ec == http::error::body_limit ||
        ec == http::error::buffer_overflow) {
      return refuse(
          ec == http::error::body_limit ? 413 : 431,
          ec == http::error::body_limit ? "payload too large" : "request header fields too large");
    }
    if (ec) {
      // A clean end, a timeout, or bytes that are not HTTP: a client that sent part of a
      // request hears why, the others are simply closed.
      const bool partial = gotBytes() && ec != beast::error::timeout &&
                           ec != http::error::end_of_stream && ec != asio::error::eof &&
                           ec != asio::error::operation_aborted &&
                           ec != asio::error::connection_reset;
      if (partial) return refuse(400, "bad request");
      if (ec == beast::error::timeout && gotBytes()) {
        // Logged as a timed-out request; nothing is sent to a client that cannot send.
        const auto& got = parser_->get();
        server_.log.request(got.method_string().empty() ? "-" : got.method_string(),
                            got.target().empty() ? "-" : got.target(), 408, 0,
                            server_.limits.readTimeout.count() * 1000);
      }
      return close();
    }
    answerRequest();
  }

  void answerRequest() {
    const auto started = Clock::now();
    const http::request<http::string_body>& req = parser_->get();
    const unsigned long long gen = server_.configs.generation();
    if (!config_ || gen != generation_) {
      config_ = server_.configs.get();
      generation_ = gen;
    }
    RequestLine line;
    line.method = req.method_string();
    line.target = req.target();
    auto inm = req.find(http::field::if_none_match);
    if (inm != req.end()) line.ifNoneMatch = inm->value();
    auto accept = req.find(http::field::accept_encoding);
    if (accept != req.end()) line.acceptEncoding = accept->value();
    answer_ = nekoserver::answerRequest(line, config_, server_.clock, server_.url);
    const bool head = req.method() == http::verb::head;
    const bool keepAlive =
        req.keep_alive() && !stopping_ && !server_.stopping.load(std::memory_order_relaxed);
    method_.assign(line.method.data(), line.method.size());
    target_.assign(line.target.data(), line.target.size());
    respond(req.version(), keepAlive, head, started);
  }

  void respond(unsigned version, bool keepAlive, bool head, Clock::time_point started) {
    started_ = started;
    res_ = {};
    res_.version(version);
    res_.result(static_cast<http::status>(answer_.status));
    if (answer_.status != 304) res_.set(http::field::content_type, answer_.contentType);
    if (!answer_.cacheControl.empty()) res_.set(http::field::cache_control, answer_.cacheControl);
    if (!answer_.etag.empty()) res_.set(http::field::etag, answer_.etag);
    if (answer_.allowHeader) res_.set(http::field::allow, "GET, HEAD");
    for (const auto& [name, value] : answer_.headers) res_.set(name, value);
    const std::string_view body = answer_.body();
    if (answer_.status != 304) res_.content_length(body.size());
    sentBytes_ = head ? 0 : body.size();
    res_.body() = http::span_body<const char>::value_type(body.data(), sentBytes_);
    res_.keep_alive(keepAlive);
    keepAlive_ = keepAlive;
    // A big answer (a web file) gets more time, at the slowest rate a phone could still take.
    stream_.expires_after(server_.limits.writeTimeout +
                          std::chrono::milliseconds(sentBytes_ / kSlowestBytesPerMs));
    http::async_write(stream_, res_,
                      [me = shared_from_this()](beast::error_code ec, size_t) { me->onWrite(ec); });
  }

  void refuse(int status, const char* why) {
    answer_ = Answer{};
    answer_.status = status;
    answer_.text = why;
    method_ = parser_ ? std::string(parser_->get().method_string()) : std::string("-");
    target_ = parser_ ? std::string(parser_->get().target()) : std::string("-");
    if (method_.empty()) method_ = "-";
    if (target_.empty()) target_ = "-";
    respond(11, false, false, Clock::now());
  }

  void onWrite(beast::error_code ec) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_).count();
    server_.log.request(method_, target_, answer_.status, ec ? 0 : sentBytes_, micros);
    answer_.keep.reset();
    if (ec || !keepAlive_) return close();
    read();
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.cancel();
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  HttpServer::Impl& server_;
  std::list<std::weak_ptr<Session>>::iterator self_;
  beast::flat_buffer buffer_{16 * 1024};
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::span_body<const char>> res_;
  std::shared_ptr<const Config> config_;
  unsigned long long generation_ = 0;
  Answer answer_;
  std::string method_, target_;
  size_t sentBytes_ = 0;
  Clock::time_point started_{};
  bool keepAlive_ = false;
  bool reading_ = false;
  bool stopping_ = false;
  bool closed_ = false;
};

void HttpServer::Impl::accept() {
  if (stopping.load()) return;
  asio::io_context& loop = *loops[nextLoop++ % loops.size()];
  acceptor->async_accept(
      loop, [this](beast::error_code ec, tcp::socket s) { onAccept(ec, std::move(s)); });
}

void HttpServer::Impl::onAccept(beast::error_code ec, tcp::socket socket) {
  if (stopping.load() || ec == asio::error::operation_aborted) return;
  if (ec) {
    // Out of descriptors or a like trouble: say so and try again shortly, without spinning.
    log.message("accept failed: " + ec.message());
    retryTimer->expires_after(std::chrono::milliseconds(50));
    retryTimer->async_wait([this](beast::error_code e) {
      if (!e) accept();
    });
    return;
  }
  if (active.load(std::memory_order_relaxed) >= limits.maxConnections) {
    beast::error_code ignored;
    socket.close(ignored);
    const auto now = Clock::now();
    if (now - lastRefusalLog > std::chrono::seconds(1)) {
      lastRefusalLog = now;
      log.message("connection refused: " + std::to_string(limits.maxConnections) +
                  " connections already open");
    }
    return accept();
  }
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  auto session = std::make_shared<Session>(std::move(socket), *this);
  std::list<std::weak_ptr<Session>>::iterator it;
  {
    std::lock_guard<std::mutex> lock(sessionsMutex);
    it = sessions.insert(sessions.end(), session);
  }
  session->start(it);
  accept();
}

HttpServer::HttpServer(ConfigStore& configs, AccessLog& log, DateClock clock, ServerLimits limits)
    : impl_(std::make_unique<Impl>(configs, log, std::move(clock), limits)) {}

HttpServer::~HttpServer() {
  stop();
  wait();
}

bool HttpServer::listen(const std::string& host, unsigned short port, std::string& error) {
  beast::error_code ec;
  const asio::ip::address address = asio::ip::make_address(host, ec);
  if (ec) {
    error = "not an IP address: " + host;
    return false;
  }
  const tcp::endpoint endpoint(address, port);
  tcp::acceptor& a = *impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
    return false;
  }
  const tcp::endpoint bound = a.local_endpoint(ec);
  const std::string shown = bound.address().is_v6() ? "[" + bound.address().to_string() + "]"
                                                    : bound.address().to_string();
  impl_->url = "http://" + shown + ":" + std::to_string(bound.port()) + "/";
  return true;
}

std::string HttpServer::listenUrl() const { return impl_->url; }

void HttpServer::start() {
  Impl& s = *impl_;
  for (auto& loop : s.loops) s.work.push_back(asio::make_work_guard(*loop));
  s.retryTimer = std::make_unique<asio::steady_timer>(*s.loops[0]);
  s.graceTimer = std::make_unique<asio::steady_timer>(*s.loops[0]);
  asio::dispatch(*s.loops[0], [&s] { s.accept(); });
  for (auto& loop : s.loops) s.threads.emplace_back([l = loop.get()] { l->run(); });
}

void HttpServer::stop() {
  Impl& s = *impl_;
  if (s.stopping.exchange(true) || s.threads.empty()) return;
  asio::post(*s.loops[0], [&s] {
    beast::error_code ignored;
    s.acceptor->close(ignored);
    s.retryTimer->cancel();
    // Connections still busy at the end of the grace period are cut.
    s.graceTimer->expires_after(s.limits.stopGrace);
    s.graceTimer->async_wait([&s](beast::error_code ec) {
      if (ec) return;
      std::vector<std::shared_ptr<Session>> busy;
      {
        std::lock_guard<std::mutex> lock(s.sessionsMutex);
        for (const std::weak_ptr<Session>& w : s.sessions) {
          if (auto session = w.lock()) busy.push_back(std::move(session));
        }
      }
      for (const auto& session : busy) session->cut();
    });
  });
  std::vector<std::shared_ptr<Session>> open;
  {
    std::lock_guard<std::mutex> lock(s.sessionsMutex);
    for (const std::weak_ptr<Session>& w : s.sessions) {
      if (auto session = w.lock()) open.push_back(std::move(session));
    }
  }
  for (const auto& session : open) session->stop();
  open.clear();
  s.work.clear();
}

void HttpServer::wait() {
  Impl& s = *impl_;
  if (s.threads.empty()) return;
  // The grace timer keeps run() going until it fires; once every connection is gone it has
  // nothing left to wait for.
  std::thread watcher([&s] {
    while (s.active.load() > 0 && !s.loops[0]->stopped()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    asio::post(*s.loops[0], [&s] { s.graceTimer->cancel(); });
  });
  for (std::thread& t : s.threads) t.join();
  watcher.join();
  s.threads.clear();
}

}  // namespace nekoserver
