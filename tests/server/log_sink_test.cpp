// The log's bounded queue, in process: a full pipe never blocks a caller, what does not fit is
// counted, the end does not wait for ever, and a file sink reopens its path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/log_sink.h"
#include "tests/server/reason_of.h"

namespace fs = std::filesystem;
using nekoserver::LogSink;
using server_test::reasonOf;
using Clock = std::chrono::steady_clock;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LogSink, APipeNobodyReadsBlocksNoCallerAndTheEndIsBounded) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  const std::string line(100, 'x');
  const auto started = Clock::now();
  {
    LogSink sink(fds[1], 64 * 1024);  // a small queue, so it fills
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      writers.emplace_back([&] {
        for (int i = 0; i < 5000; ++i) sink.push(line + "\n");
      });
    }
    for (auto& w : writers) w.join();
    // By now the writer has filled the pipe; more lines wait in the queue behind it, so the
    // end has something it cannot write.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 500; ++i) sink.push(line + "\n");
    // 2 MB pushed against a 64 KB pipe and a 64 KB queue: most was dropped, and counted.
    EXPECT_GT(sink.dropped(), 15000u);
    EXPECT_FALSE(sink.waitWritten(std::chrono::milliseconds(50)));
  }
  // The pushes did not wait for the pipe, and the end gave up after its second.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
  close(fds[0]);
  close(fds[1]);
}

TEST(LogSink, WritesEverythingToAReaderAndSaysWhatWasDropped) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<size_t>(n));
  });
  {
    LogSink sink(fds[1], 1000);
    for (int i = 0; i < 20; ++i) sink.push("line " + std::to_string(i) + "\n");  // 7 bytes each
    EXPECT_TRUE(sink.waitWritten(std::chrono::milliseconds(5000)));
    sink.push("after\n");
    EXPECT_TRUE(sink.waitWritten(std::chrono::milliseconds(5000)));
    EXPECT_EQ(sink.dropped(), 0u);
  }
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got.substr(0, 14), "line 0\nline 1\n");
  EXPECT_NE(got.find("line 19\nafter\n"), std::string::npos);
}

TEST(LogSink, AFileIsReopenedAtItsPath) {
  std::string tmpl = (fs::temp_directory_path() / "neko_sink_XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  auto opened = LogSink::openFile((dir / "a.log").string());
  ASSERT_TRUE(opened) << opened.error();
  std::unique_ptr<LogSink> sink = std::move(opened).value();
  sink->push("first\n");
  ASSERT_TRUE(sink->waitWritten(std::chrono::milliseconds(5000)));
  fs::rename(dir / "a.log", dir / "a.log.1");
  const nekoserver::Result<void> reopened = sink->reopen();
  ASSERT_TRUE(reopened) << reopened.error();
  sink->push("second\n");
  ASSERT_TRUE(sink->waitWritten(std::chrono::milliseconds(5000)));
  sink.reset();
  EXPECT_EQ(readAll(dir / "a.log.1"), "first\n");
  EXPECT_EQ(readAll(dir / "a.log"), "second\n");
  // Paths that cannot be opened for appending.
  EXPECT_NE(reasonOf(LogSink::openFile(dir.string())).find("cannot open"), std::string::npos);
  EXPECT_NE(reasonOf(LogSink::openFile((dir / "no" / "such.log").string())).find("cannot open"),
            std::string::npos);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // No reader: refused at once, not blocked.
  EXPECT_NE(reasonOf(LogSink::openFile((dir / "fifo").string())), "");
  fs::remove_all(dir);
}

}  // namespace
