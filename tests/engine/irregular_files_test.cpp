// Every file the game opens in its data folder is checked to be what it should be. The lock
// file: anything at its path that cannot be locked means the folder is not ours to play in,
// and what stands there (or what a link points to) is left as it is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/services/files.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(IrregularFiles, ALockPathThatCannotBeLockedIsAFolderInUse) {
  const fs::path dir = fs::temp_directory_path() / ("neko_irregular_" + std::to_string(::getpid()));
  const fs::path lock = dir / engine::FileUtils::kLockFileName;
  const fs::path other = dir / "save.sqlite";
  struct Row {
    const char* what;
    std::function<void()> make;
    bool claimed;
  };
  const Row rows[] = {
      {"nothing yet", [] {}, true},
      {"a lock file of an earlier run", [&] { std::ofstream(lock) << ""; }, true},
      {"a dangling link", [&] { fs::create_symlink(dir / "nowhere", lock); }, false},
      {"a link to the save", [&] { fs::create_symlink(other, lock); }, false},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }, false},
      {"a folder", [&] { fs::create_directory(lock); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(other) << "progress";
    row.make();
    const fs::file_type before = fs::symlink_status(lock).type();
    std::string why;
    {
      engine::FileUtils files;
      files.setWritablePath(dir.string());
      const engine::Status claimed = files.claimWritablePath();
      if (!claimed) why = claimed.why();
      EXPECT_EQ(claimed.ok(), row.claimed) << why;
    }
    if (!row.claimed) {
      EXPECT_NE(why.find("cannot be claimed"), std::string::npos) << why;
      EXPECT_EQ(fs::symlink_status(lock).type(), before);
    }
    EXPECT_EQ(readAll(other), "progress");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
  }
  fs::remove_all(dir);
}
