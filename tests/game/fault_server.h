#pragma once
// A game server on loopback that misbehaves at the byte level, as real networks do: per path
// a fault (never answer, headers then silence, one byte a second, an error status, a redirect
// to a file or to itself, a body cut off by a reset, an endless body, a gzip bomb, bytes that
// are not UTF-8) or a plain answer. Raw sockets on 127.0.0.1 port 0: one thread accepts, one
// thread per connection speaks; every connection ends when the server does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fault_test {

enum class Fault {
  None,         // the plain answer
  Refused,      // nobody listens (see refusedUrl and refuse)
  Silent,       // accepted, the request read, nothing ever sent
  HeadersOnly,  // a status line and headers promising a body, then silence
  Drip,         // a whole answer sent one byte a second
  Status500,
  Status404,
  RedirectFile,  // 302 to file:///etc/passwd
  RedirectLoop,  // 302 to the same URL, for ever
  CutOff,        // half the promised body, then a connection reset
  Huge,          // 100 MB of body, with no length given
  GzipBomb,      // Content-Encoding: gzip, inflating to 1 GiB
  BadUtf8,       // the body is bytes that are no UTF-8
  OutOfRange,    // the right shape, numbers out of range (the caller's answer)
};

inline const char* faultName(Fault f) {
  switch (f) {
    case Fault::None: return "none";
    case Fault::Refused: return "refused";
    case Fault::Silent: return "silent";
    case Fault::HeadersOnly: return "headers_only";
    case Fault::Drip: return "drip";
    case Fault::Status500: return "status_500";
    case Fault::Status404: return "status_404";
    case Fault::RedirectFile: return "redirect_file";
    case Fault::RedirectLoop: return "redirect_loop";
    case Fault::CutOff: return "cut_off";
    case Fault::Huge: return "huge_body";
    case Fault::GzipBomb: return "gzip_bomb";
    case Fault::BadUtf8: return "bad_utf8";
    case Fault::OutOfRange: return "out_of_range";
  }
  return "?";
}

// 1 GiB of zeros, gzip-compressed (about 1 MB), made once per process. Each MiB is deflated
// after a full flush, so all but the first give the same bytes: those are repeated instead
// of compressed again, and the trailer's CRC is combined.
inline const std::string& gzipBomb() {
  static const std::string bomb = [] {
    constexpr uInt kChunk = 1u << 20;
    constexpr int kChunks = 1024;
    const std::vector<unsigned char> zeros(kChunk, 0);
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> buf(1 << 16);
    auto pass = [&](const unsigned char* in, uInt n, int flush) {
      std::string out;
      z.next_in = const_cast<unsigned char*>(in);
      z.avail_in = n;
      do {
        z.next_out = buf.data();
        z.avail_out = static_cast<uInt>(buf.size());
        deflate(&z, flush);
        out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
      } while (z.avail_out == 0 || z.avail_in > 0);
      return out;
    };
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += pass(zeros.data(), kChunk, Z_FULL_FLUSH);
    const std::string again = pass(zeros.data(), kChunk, Z_FULL_FLUSH);
    for (int k = 1; k < kChunks; ++k) out += again;
    out += pass(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    const uLong one = crc32(0, zeros.data(), kChunk);
    uLong crc = one;
    for (int k = 1; k < kChunks; ++k) crc = crc32_combine(crc, one, kChunk);
    const uint32_t size = static_cast<uint32_t>(uint64_t{kChunk} * kChunks);  // mod 2^32
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((crc >> (8 * b)) & 0xff));
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((size >> (8 * b)) & 0xff));
    return out;
  }();
  return bomb;
}

class FaultServer {
 public:
  struct Rule {
    Fault fault = Fault::None;
    std::string body;  // the plain answer (and the out-of-range answer)
    int after = 0;     // requests to this path answered plainly before the fault starts
  };

  FaultServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener_, 64) != 0) {
      const int e = errno;
      close(listener_);
      throw std::system_error(e, std::generic_category(), "fault server: no loopback port");
    }
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~FaultServer() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> conns;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      conns.swap(connections_);
    }
    for (std::thread& t : conns) t.join();
    if (listener_ >= 0) close(listener_);
  }
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  // A base URL whose port nobody listens on: every connection is refused.
  static std::string refusedUrl() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      const int e = errno;
      close(s);
      throw std::system_error(e, std::generic_category(), "refused URL: no loopback port");
    }
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);  // bound, never listened: the port refuses
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  void rule(const std::string& path, Rule r) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[path] = std::move(r);
  }
  void answer(const std::string& path, std::string body) {
    rule(path, Rule{Fault::None, std::move(body), 0});
  }
  // From now on every new connection is refused.
  void refuse() {
    stopping_accept_ = true;
    acceptor_.join();
    close(listener_);
    listener_ = -1;
  }
  int hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }

 private:
  void acceptLoop() {
    while (!stopping_ && !stopping_accept_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      connections_.emplace_back([this, c] { serve(c); });
    }
  }

  // Waits up to `ms`, watching for the server's end and the peer's close.
  bool pause(int fd, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
      pollfd p{fd, POLLIN | POLLRDHUP, 0};
      if (poll(&p, 1, 20) > 0) {
        char b[512];
        if (p.revents & (POLLHUP | POLLRDHUP | POLLERR)) return false;
        if (recv(fd, b, sizeof b, MSG_DONTWAIT) == 0) return false;
      }
    }
    return !stopping_;
  }
  bool sendAll(int fd, const char* data, size_t n) {
    while (n > 0 && !stopping_) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t k = send(fd, data, n, MSG_NOSIGNAL);
      if (k <= 0) return false;
      data += k;
      n -= static_cast<size_t>(k);
    }
    return n == 0;
  }
  bool sendAll(int fd, const std::string& s) { return sendAll(fd, s.data(), s.size()); }

  static std::string head(int status, const std::string& reason, size_t length,
                          const std::string& extra = "") {
    std::string h = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + extra;
    if (length != std::string::npos) h += "Content-Length: " + std::to_string(length) + "\r\n";
    return h + "Connection: close\r\n\r\n";
  }

  void serve(int fd) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char b[4096];
      const ssize_t n = recv(fd, b, sizeof b, 0);
      if (n <= 0) break;
      request.append(b, static_cast<size_t>(n));
      if (request.size() > 65536) break;
    }
    // "GET /path?query HTTP/1.1"
    std::string target;
    const size_t sp = request.find(' ');
    if (sp != std::string::npos)
      target = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
    const std::string path = target.substr(0, target.find('?'));
    Rule r;
    bool known = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const int n = hits_[path]++;
      auto it = rules_.find(path);
      if (it != rules_.end()) {
        known = true;
        r = it->second;
        if (n < r.after) r.fault = Fault::None;
      }
    }
    if (!known) {
      sendAll(fd, head(404, "Not Found", 0));
    } else {
      play(fd, r, target);
    }
    close(fd);
  }

  void play(int fd, const Rule& r, const std::string& target) {
    switch (r.fault) {
      case Fault::None:
      case Fault::Refused:
      case Fault::OutOfRange: sendAll(fd, head(200, "OK", r.body.size()) + r.body); return;
      case Fault::Silent: pause(fd, 1 << 30); return;
      case Fault::HeadersOnly:
        sendAll(fd, head(200, "OK", 100));
        pause(fd, 1 << 30);
        return;
      case Fault::Drip: {
        const std::string all = head(200, "OK", r.body.size()) + r.body;
        for (const char ch : all) {
          if (!sendAll(fd, &ch, 1) || !pause(fd, 1000)) return;
        }
        return;
      }
      case Fault::Status500: sendAll(fd, head(500, "Internal Server Error", 5) + "error"); return;
      case Fault::Status404: sendAll(fd, head(404, "Not Found", 9) + "not found"); return;
      case Fault::RedirectFile:
        sendAll(fd, head(302, "Found", 0, "Location: file:///etc/passwd\r\n"));
        return;
      case Fault::RedirectLoop:
        sendAll(fd, head(302, "Found", 0, "Location: " + url() + target.substr(1) + "\r\n"));
        return;
      case Fault::CutOff: {
        const std::string body = r.body.size() >= 2 ? r.body : std::string(64, 'x');
        sendAll(fd, head(200, "OK", body.size()) + body.substr(0, body.size() / 2));
        linger l{1, 0};  // close with a reset, not a FIN
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        return;
      }
      case Fault::Huge: {
        if (!sendAll(fd, head(200, "OK", std::string::npos))) return;
        const std::string chunk(1 << 16, 'A');
        for (size_t sent = 0; sent < (100u << 20); sent += chunk.size()) {
          if (!sendAll(fd, chunk)) return;
        }
        return;
      }
      case Fault::GzipBomb: {
        const std::string& bomb = gzipBomb();
        sendAll(fd, head(200, "OK", bomb.size(), "Content-Encoding: gzip\r\n") + bomb);
        return;
      }
      case Fault::BadUtf8: {
        static const std::string bad("\xff\xfe\xc3\x28|\xa0\xa1\xed\xa0\x80|\xf8\x88\x80\x80\x80");
        sendAll(fd, head(200, "OK", bad.size()) + bad);
        return;
      }
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> stopping_accept_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::map<std::string, Rule> rules_;
  std::map<std::string, int> hits_;
};

}  // namespace fault_test
