#pragma once
// A temporary folder for a test of the simulator's command line, and the simulator run in it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sim_test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SimFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "neko_sim_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs the simulator with these arguments (a shell line); returns its exit code.
  int sim(const std::string& args) {
    const std::string line = std::string("'") + NEKO_SIM_BINARY + "' " + args + " >>'" +
                             (root_ / "out.txt").string() + "' 2>>'" +
                             (root_ / "err.txt").string() + "'";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string q(const fs::path& p) const { return "'" + (root_ / p).string() + "'"; }
  std::string output() const { return slurp(root_ / "out.txt") + slurp(root_ / "err.txt"); }
  std::string stdoutText() const { return slurp(root_ / "out.txt"); }

  fs::path root_;
};

}  // namespace sim_test
