#pragma once
// The built game in driver mode, as an outside QA script plays it: a fresh data directory per
// test, and either a whole script through a pipe (drive) or a live session that sends one
// line and reads its answer before the next (session, or the DriverGame fixture that holds
// one), for scripts that tap where the game's own nodes say; look-ups in a `nodes` answer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace driver_test {

// One game process in driver mode with its stdin and stdout on pipes. Every answer is waited
// for at most kAnswerTimeoutMs, so a game that hangs fails the test instead of stalling it.
class DriverSession {
 public:
  static constexpr int kAnswerTimeoutMs = 60000;

  DriverSession(const std::vector<std::string>& args, const std::filesystem::path& stderrFile) {
    int toGame[2] = {-1, -1};
    int fromGame[2] = {-1, -1};
    if (pipe2(toGame, O_CLOEXEC) != 0 || pipe2(fromGame, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << errno;
      closeAll(toGame, fromGame);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toGame[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromGame[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toGame[0]);
    close(fromGame[1]);
    in_ = toGame[1];
    out_ = fromGame[0];
    if (rc != 0) {
      ADD_FAILURE() << "cannot start " << argv[0] << ": " << rc;
      pid_ = -1;
    }
  }

  ~DriverSession() { finish(); }

  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  // Sends one line and returns its answer; on a dead or silent game, a failure and a null.
  // The answer must be ok unless `expectOk` is false.
  nlohmann::json send(const std::string& line, bool expectOk = true) {
    if (pid_ < 0 || in_ < 0) {
      ADD_FAILURE() << "no game to send to: " << line;
      return nullptr;
    }
    if (!writeAll(line + "\n")) {
      ADD_FAILURE() << "the game stopped reading at: " << line;
      return nullptr;
    }
    std::string answer;
    if (!readLine(answer)) {
      ADD_FAILURE() << "no answer to: " << line;
      return nullptr;
    }
    nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << answer;
    if (expectOk) {
      EXPECT_EQ(parsed.value("ok", false), true) << line << " -> " << answer;
    }
    return parsed;
  }

  // The game's process id (-1 once it has ended).
  pid_t pid() const { return pid_; }

  // Sends one line without waiting for its answer.
  bool post(const std::string& line) { return pid_ >= 0 && in_ >= 0 && writeAll(line + "\n"); }

  // Kills the game with SIGKILL at once and reaps it.
  void killNow() {
    if (pid_ < 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    exitCode_ = -1;
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    in_ = out_ = -1;
  }

  // Ends the input and waits for the process; returns its exit code (-1 if it did not exit
  // by itself). Safe to call twice.
  int finish() {
    if (in_ >= 0) close(in_);
    in_ = -1;
    if (out_ >= 0) {
      std::string rest;
      while (readLine(rest)) {
      }
      close(out_);
      out_ = -1;
    }
    if (pid_ < 0) return exitCode_;
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_ = -1;
    return exitCode_;
  }

 private:
  static void closeAll(int (&a)[2], int (&b)[2]) {
    for (int fd : {a[0], a[1], b[0], b[1]}) {
      if (fd >= 0) close(fd);
    }
  }

  bool writeAll(const std::string& text) {
    // A game that has died must fail the test, not kill it with SIGPIPE.
    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(in_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    sigaction(SIGPIPE, &old, nullptr);
    return done == text.size();
  }

  // One line of output without its newline; false at the end of output or on a timeout (the
  // game is then killed).
  bool readLine(std::string& line) {
    for (;;) {
      const size_t nl = buffered_.find('\n');
      if (nl != std::string::npos) {
        line = buffered_.substr(0, nl);
        buffered_.erase(0, nl + 1);
        return true;
      }
      if (out_ < 0) return false;
      pollfd p{out_, POLLIN, 0};
      const int ready = poll(&p, 1, kAnswerTimeoutMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        ADD_FAILURE() << "the game gave no answer within " << kAnswerTimeoutMs << " ms";
        if (pid_ > 0) kill(pid_, SIGKILL);
        return false;
      }
      char buf[65536];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      buffered_.append(buf, static_cast<size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int exitCode_ = -1;
  std::string buffered_;
};

class DriverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "neko_e2e_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Runs the game with the driver lines on stdin; returns its answers, one per line.
  std::vector<nlohmann::json> drive(const std::vector<std::string>& lines,
                                    const std::string& extraArgs = "") {
    const std::filesystem::path script = root_ / "script.jsonl";
    {
      std::ofstream out(script);
      for (const std::string& l : lines) out << l << "\n";
    }
    const std::string cmd = std::string("'") + NEKO_GAME_BINARY + "' --headless --driver --data '" +
                            (root_ / "data").string() + "' --assets '" + NEKO_ASSET_DIR +
                            "' --seed 7 --clock 1700000000 " + extraArgs + " < '" +
                            script.string() + "' 2>'" + (root_ / "stderr.txt").string() + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::vector<nlohmann::json> answers;
    if (pipe == nullptr) return answers;
    std::string line;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe) != nullptr) {
      line += buf;
      if (!line.empty() && line.back() == '\n') {
        answers.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(answers.back().is_discarded()) << line;
        line.clear();
      }
    }
    EXPECT_EQ(pclose(pipe), 0);
    return answers;
  }

  // Starts the game in driver mode on this test's data directory, with the same seed and
  // clock as drive().
  std::unique_ptr<DriverSession> session(const std::vector<std::string>& extraArgs = {}) {
    std::vector<std::string> args = {
        NEKO_GAME_BINARY, "--headless",   "--driver", "--data", (root_ / "data").string(),
        "--assets",       NEKO_ASSET_DIR, "--seed",   "7",      "--clock",
        "1700000000"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return std::make_unique<DriverSession>(args, root_ / "stderr.txt");
  }

  std::filesystem::path root_;
};

// A test that plays one live session: the game must end cleanly when its input ends (a crash
// or a sanitizer report fails the test).
class DriverGame : public DriverRun {
 protected:
  void TearDown() override {
    if (game_ != nullptr) {
      EXPECT_EQ(game_->finish(), 0);
    }
    DriverRun::TearDown();
  }

  // Starts the session (with these extra flags, e.g. --server) and writes these saved values,
  // in order, before the logo hands over.
  void start(const std::vector<std::pair<std::string, int>>& save = {},
             const std::vector<std::string>& extraArgs = {}) {
    game_ = session(extraArgs);
    for (const auto& [key, value] : save) {
      send(nlohmann::json{{"cmd", "store_set"}, {"key", key}, {"value", value}});
    }
  }

  nlohmann::json send(const nlohmann::json& line) { return game_->send(line.dump()); }
  void step(int frames) { send(nlohmann::json{{"cmd", "step"}, {"frames", frames}}); }
  // Taps the centre of the shown button with this handler, then runs `framesAfter` frames
  // (by default enough for a window's 0.1-s pop-in).
  void press(const std::string& handler, int framesAfter = 8);
  // The recorded events of one type since the last take (the others are dropped).
  std::vector<nlohmann::json> events(const std::string& type) {
    std::vector<nlohmann::json> out;
    const nlohmann::json answer = send(nlohmann::json{{"cmd", "events"}});  // kept while read
    for (const nlohmann::json& e : answer["events"]) {
      if (e.value("type", "") == type) out.push_back(e);
    }
    return out;
  }
  nlohmann::json nodes() { return send(nlohmann::json{{"cmd", "nodes"}})["nodes"]; }
  nlohmann::json state() { return send(nlohmann::json{{"cmd", "state"}})["state"]; }
  nlohmann::json store() { return send(nlohmann::json{{"cmd", "store"}})["store"]; }

  std::unique_ptr<DriverSession> game_;
};

// Look-ups in a `nodes` answer: the first node that matches, or nullptr.
inline const nlohmann::json* findNode(const nlohmann::json& nodes,
                                      const std::function<bool(const nlohmann::json&)>& match) {
  for (const nlohmann::json& n : nodes) {
    if (match(n)) return &n;
  }
  return nullptr;
}
inline const nlohmann::json* byMember(const nlohmann::json& nodes, const std::string& member) {
  return findNode(nodes, [&](const nlohmann::json& n) { return n.value("member", "") == member; });
}
inline const nlohmann::json* byHandler(const nlohmann::json& nodes, const std::string& handler) {
  return findNode(nodes,
                  [&](const nlohmann::json& n) { return n.value("handler", "") == handler; });
}
inline bool shown(const nlohmann::json* n) { return n != nullptr && n->value("shown", false); }
inline nlohmann::json centre(const nlohmann::json& node);

inline void DriverGame::press(const std::string& handler, int framesAfter) {
  const nlohmann::json n = nodes();
  const nlohmann::json* b = byHandler(n, handler);
  ASSERT_TRUE(shown(b)) << handler;
  const nlohmann::json c = centre(*b);
  send(nlohmann::json{{"cmd", "tap"}, {"x", c[0]}, {"y", c[1]}});
  step(framesAfter);
}
// The centre of a node's bounding box, as [x, y].
inline nlohmann::json centre(const nlohmann::json& node) {
  const nlohmann::json& b = node["box"];
  return nlohmann::json::array(
      {b[0].get<double>() + b[2].get<double>() / 2, b[1].get<double>() + b[3].get<double>() / 2});
}

}  // namespace driver_test
