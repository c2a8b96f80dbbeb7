#pragma once
// The built server as a child process on a free loopback port, and a raw HTTP client that
// shows every byte of an answer. The server's stdout (the access log) is gathered by a thread
// so the test can wait for a line.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace server_test {

using Millis = std::chrono::milliseconds;

// How the server is started: `launcher` goes before the binary (e.g. prlimit and its
// arguments); with `readStdout` false its stdout is a pipe that nobody reads.
struct Spawn {
  std::vector<std::string> launcher;
  bool readStdout = true;
};

class ServerProcess {
 public:
  // Starts the server with these arguments (after the binary).
  explicit ServerProcess(const std::vector<std::string>& args, const Spawn& how = {}) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> all = how.launcher;
    all.push_back(NEKO_SERVER_BINARY);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
      ADD_FAILURE() << "cannot start the server: " << rc;
      pid_ = -1;
      close(out[0]);
      close(err[0]);
      return;
    }
    if (how.readStdout) {
      readers_.emplace_back([this, fd = out[0]] { gather(fd, stdout_); });
    } else {
      unreadStdout_ = out[0];
    }
    readers_.emplace_back([this, fd = err[0]] { gather(fd, stderr_); });
  }

  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (std::thread& t : readers_) t.join();
    if (unreadStdout_ >= 0) close(unreadStdout_);
  }

  // The first stdout line must be "listening on http://HOST:PORT/"; returns the port, or 0.
  int waitListening(Millis within = Millis(10000)) {
    if (!waitFor("\n", within)) return 0;
    const std::string first = out().substr(0, out().find('\n'));
    const std::string prefix = "listening on http://127.0.0.1:";
    if (first.rfind(prefix, 0) != 0 || first.back() != '/') {
      ADD_FAILURE() << "first line: " << first;
      return 0;
    }
    port_ = std::atoi(first.substr(prefix.size()).c_str());
    return port_;
  }

  // Waits until stdout holds the text (from `from` on); false after `within`.
  bool waitFor(const std::string& text, Millis within = Millis(10000), size_t from = 0) {
    return waitIn(stdout_, text, within, from);
  }
  // The same for stderr, where the server's own messages go.
  bool waitForErr(const std::string& text, Millis within = Millis(10000), size_t from = 0) {
    return waitIn(stderr_, text, within, from);
  }

  // Waits until stdout holds the text at least `times` times.
  bool waitForCount(const std::string& text, size_t times, Millis within = Millis(10000)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return grew_.wait_for(lock, within, [&] {
      size_t n = 0;
      for (size_t at = stdout_.find(text); at != std::string::npos;
           at = stdout_.find(text, at + 1)) {
        ++n;
      }
      return n >= times;
    });
  }

  std::string out() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stdout_;
  }
  std::string err() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stderr_;
  }

  void signal(int sig) const { kill(pid_, sig); }

  // Waits for the process to end; its exit code, or -1 (killed by a signal, or still running
  // after `within`, then killed).
  int waitExit(Millis within = Millis(20000)) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (pid_ > 0) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        for (std::thread& t : readers_) t.join();  // everything it wrote is read
        readers_.clear();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "the server did not exit";
        return -1;
      }
      std::this_thread::sleep_for(Millis(10));
    }
    return -1;
  }

  int port() const { return port_; }

 private:
  bool waitIn(const std::string& stream, const std::string& text, Millis within, size_t from) {
    std::unique_lock<std::mutex> lock(mutex_);
    return grew_.wait_for(lock, within, [&] {
      return stream.find(text, std::min(from, stream.size())) != std::string::npos;
    });
  }

  void gather(int fd, std::string& into) {
    char buf[8192];
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      std::lock_guard<std::mutex> lock(mutex_);
      into.append(buf, static_cast<size_t>(n));
      grew_.notify_all();
    }
    close(fd);
  }

  pid_t pid_ = -1;
  int port_ = 0;
  int unreadStdout_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable grew_;
  std::string stdout_, stderr_;
  std::vector<std::thread> readers_;
};

// A plain TCP connection to 127.0.0.1:port, every read bounded in time.
class Connection {
 public:
  explicit Connection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd_);
      fd_ = -1;
    } else {
      int one = 1;
      setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
  }
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool connected() const { return fd_ >= 0; }

  bool send(const std::string& bytes) {
    size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return fd_ >= 0;
  }

  // Reads until the peer closes; nullopt if it stays open past `within`.
  std::optional<std::string> readToClose(Millis within = Millis(10000)) {
    std::string all;
    if (readWhile(all, within, [] { return true; }) != ReadEnd::kClosed) return std::nullopt;
    return all;
  }

  // Reads until what arrived holds `text` (the connection stays open); nullopt if it closes or
  // the text does not come within `within`.
  std::optional<std::string> readUntil(const std::string& text, Millis within = Millis(10000)) {
    std::string all;
    const auto missing = [&] { return all.find(text) == std::string::npos; };
    if (readWhile(all, within, missing) != ReadEnd::kDone) return std::nullopt;
    return all;
  }

  // Whether the peer has closed the connection (reads nothing within `within`: still open).
  bool closedWithin(Millis within) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(within.count())) <= 0) return false;
    char c;
    return recv(fd_, &c, 1, MSG_PEEK) <= 0;
  }

 private:
  enum class ReadEnd { kDone, kClosed, kTimedOut };

  // Appends what arrives to `all` while `more()` holds: kDone when it stops holding, kClosed
  // when the peer closes first (a reset counts as closed), kTimedOut past `within`.
  template <typename More>
  ReadEnd readWhile(std::string& all, Millis within, More more) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (more()) {
      const auto left = std::chrono::duration_cast<Millis>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return ReadEnd::kTimedOut;
      pollfd p{fd_, POLLIN, 0};
      const int ready = poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return ReadEnd::kTimedOut;
      char buf[65536];
      const ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return ReadEnd::kClosed;
      all.append(buf, static_cast<size_t>(n));
    }
    return ReadEnd::kDone;
  }

  int fd_ = -1;
};

// One parsed HTTP answer.
struct Reply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string raw;
  bool has(const std::string& name) const { return headers.count(name) != 0; }
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

inline Reply parseReply(const std::string& raw) {
  Reply r;
  r.raw = raw;
  const size_t end = raw.find("\r\n\r\n");
  if (end == std::string::npos) return r;
  std::istringstream head(raw.substr(0, end));
  std::string line;
  std::getline(head, line);
  if (line.rfind("HTTP/1.1 ", 0) == 0) r.status = std::atoi(line.c_str() + 9);
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    r.headers[name] = value;
  }
  r.body = raw.substr(end + 4);
  return r;
}

// One request on its own connection ("Connection: close"), the whole answer.
inline Reply request(int port, const std::string& method, const std::string& target,
                     const std::string& extraHeaders = "") {
  Connection c(port);
  EXPECT_TRUE(c.connected());
  c.send(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
         extraHeaders + "\r\n");
  std::optional<std::string> raw = c.readToClose();
  EXPECT_TRUE(raw.has_value()) << method << " " << target << ": the server kept it open";
  return parseReply(raw.value_or(""));
}

inline Reply get(int port, const std::string& target) { return request(port, "GET", target); }

inline std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace server_test
