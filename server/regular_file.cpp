#include "server/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nekoserver {
namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

}  // namespace

Result<std::string> readRegularFile(const std::string& path, size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return Failure{"cannot read " + path + ": " + std::strerror(errno)};
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) {
    return Failure{"cannot read " + path + ": " + std::strerror(errno)};
  }
  if (!S_ISREG(st.st_mode)) {
    return Failure{path + " is " + kindOf(st.st_mode) + ", not a regular file"};
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    return Failure{path + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                   std::to_string(maxBytes) + " allowed"};
  }
  // The size may change while we read (a file being written): read at most one byte more
  // than allowed, so a file that grew is caught too.
  std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > maxBytes) break;
      bytes.resize(std::min(maxBytes + 1, bytes.size() * 2 + 4096));
    }
    const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure{"cannot read " + path + ": " + std::strerror(errno)};
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) {
    return Failure{path + " grew past the " + std::to_string(maxBytes) +
                   " bytes allowed while read"};
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace nekoserver
