// The deploy files, checked as far as a machine without systemd running or a cluster can: the
// systemd unit by systemd-analyze (verify, and a security exposure of 2.0 or lower), the
// Kubernetes and compose files parsed, and the flags they give and the paths they probe
// answered by a running server.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "tests/server/server_process.h"

namespace fs = std::filesystem;
using namespace server_test;

namespace {

const fs::path kDeploy = fs::path(NEKO_SOURCE_DIR) / "server" / "deploy";

// Runs a shell command; its exit code and everything it printed.
std::pair<int, std::string> run(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class Deploy : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "neko_deploy_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Starts the server with a deploy file's flags, on a free loopback port with the example
  // config; every path must be answered 200.
  void serveWith(std::vector<std::string> flags, const std::vector<std::string>& paths) {
    for (size_t i = 0; i + 1 < flags.size(); ++i) {
      if (flags[i] == "--listen") flags[i + 1] = "127.0.0.1:0";
      if (flags[i] == "--config")
        flags[i + 1] = fs::path(NEKO_SERVER_BANNER).parent_path().parent_path() / "config.json";
      if (flags[i] == "--drain-grace") flags[i + 1] = "0";
    }
    ServerProcess server(flags);
    const int port = server.waitListening();
    ASSERT_GT(port, 0) << server.err();
    for (const std::string& path : paths) {
      SCOPED_TRACE(path);
      EXPECT_EQ(get(port, path).status, 200);
    }
    server.signal(SIGTERM);
    EXPECT_EQ(server.waitExit(), 0) << server.err();
  }
  fs::path root_;
};

TEST_F(Deploy, SystemdUnitVerifiesAndScoresTwoOrLower) {
  // verify checks that ExecStart's program exists: the built one stands in for the installed.
  std::string unit = fileBytes(kDeploy / "nekoyashiki-server.service");
  const std::string installed = "/usr/local/bin/nekoyashiki-server";
  const size_t at = unit.find("ExecStart=" + installed);
  ASSERT_NE(at, std::string::npos);
  const size_t lineEnd = unit.find('\n', at);
  const std::string execStart = unit.substr(at, lineEnd - at);
  unit.replace(at + 10, installed.size(), NEKO_SERVER_BINARY);
  const fs::path copy = root_ / "nekoyashiki-server.service";
  writeFile(copy, unit);

  const auto [verifyCode, verifyOut] = run("systemd-analyze verify " + copy.string());
  EXPECT_EQ(verifyCode, 0) << verifyOut;
  EXPECT_EQ(verifyOut, "");
  const auto [securityCode, securityOut] =
      run("systemd-analyze security --offline=true --no-pager " + copy.string());
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(securityOut, m, std::regex(R"(Overall exposure level for \S+: ([0-9.]+))")))
      << securityOut;
  EXPECT_LE(std::stod(m[1]), 2.0) << securityOut;
  for (const char* line : {"Type=notify", "RestartPreventExitStatus=2", "NotifyAccess=main"}) {
    EXPECT_NE(unit.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  }

  // The flags the unit starts the server with are the server's.
  std::vector<std::string> flags = words(execStart.substr(10));
  flags.erase(flags.begin());
  serveWith(flags, {"/healthz"});
}

TEST_F(Deploy, KubernetesAndComposeFilesParseAndTheirProbesAreAnswered) {
  const auto [code, out] = run(
      "python3 " + (fs::path(NEKO_SOURCE_DIR) / "tests" / "server" / "check_deploy.py").string() +
      " " + (kDeploy / "kubernetes.yaml").string() + " " + (kDeploy / "compose.yaml").string());
  ASSERT_EQ(code, 0) << out;
  std::vector<std::string> paths;
  std::vector<std::string> flags;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("probe ", 0) == 0) paths.push_back(line.substr(6));
    if (line.rfind("args ", 0) == 0) flags = words(line.substr(5));
  }
  ASSERT_FALSE(paths.empty()) << out;
  ASSERT_FALSE(flags.empty()) << out;
  paths.push_back("/metrics");  // the scrape the pod's annotations announce
  serveWith(flags, paths);
}

// The container's entry point gives the server flags it knows, and the image's config is the
// deploy example (with public_url).
TEST_F(Deploy, ContainerEntryPointAndExampleConfig) {
  const std::string file = fileBytes(kDeploy / "Containerfile");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(file, m, std::regex(R"(\nENTRYPOINT \[(.*)\]\n)")));
  std::vector<std::string> flags;
  const std::string list = m[1];
  const std::regex quoted("\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), quoted);
       it != std::sregex_iterator(); ++it) {
    flags.push_back((*it)[1]);
  }
  ASSERT_GE(flags.size(), 2u);
  flags.erase(flags.begin());
  serveWith(flags, {"/healthz"});
  EXPECT_NE(file.find("FROM debian:12-slim"), std::string::npos);
  EXPECT_NE(file.find("strip "), std::string::npos);
  const std::string ignore = fileBytes(fs::path(NEKO_SOURCE_DIR) / ".dockerignore");
  EXPECT_NE(ignore.find("\nbuild/\n"), std::string::npos);

  // The deploy example config is a config the server takes, with public_url.
  const fs::path dir = root_ / "etc";
  fs::create_directories(dir / "banner");
  fs::copy_file(kDeploy / "config.example.json", dir / "config.json");
  fs::copy_file(NEKO_SERVER_BANNER, dir / "banner" / "nekoyashiki.png");
  ServerProcess server({"--config", (dir / "config.json").string(), "--listen", "127.0.0.1:0"});
  const int port = server.waitListening();
  ASSERT_GT(port, 0) << server.err();
  EXPECT_EQ(get(port, "/getBannerURL.php?osid=1&aid=12")
                .body.rfind("https://api.nekoyashiki.example/banner/", 0),
            0u);
}

}  // namespace
