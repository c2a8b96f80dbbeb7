#include "engine/services/cookie_jar.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace engine {

namespace {

// The host a cookie line belongs to: its first field, without the "#HttpOnly_" mark or a
// leading dot.
std::string hostOf(const std::string& line) {
  std::string host = line.substr(0, line.find('\t'));
  static constexpr const char* kHttpOnly = "#HttpOnly_";
  if (host.rfind(kHttpOnly, 0) == 0) host.erase(0, std::strlen(kHttpOnly));
  if (!host.empty() && host.front() == '.') host.erase(0, 1);
  for (char& c : host) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return host;
}

// Whether the line reads back from the file as the same cookie line (a line libcurl lists
// may not: one whose host begins with "#" reads as a comment).
bool readsBack(const std::string& line) {
  if (line.empty() || line.find_first_of("\r\n") != std::string::npos) return false;
  return line.front() != '#' || line.rfind("#HttpOnly_", 0) == 0;
}

}  // namespace

std::vector<std::string> cookieLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    if (line.empty()) continue;
    if (line.front() == '#' && line.rfind("#HttpOnly_", 0) != 0) continue;  // a comment
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string readCookieFile(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  // Not through a link, and without waiting for a writer should a pipe stand there.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return "";
    return errno == ELOOP ? "a symbolic link stands there" : std::strerror(errno);
  }
  struct stat st {};
  std::string why;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxCookieFileBytes) {
    why = "it is larger than " + std::to_string(kMaxCookieFileBytes) + " bytes";
  }
  std::string text;
  if (why.empty()) {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);  // a file that shrank meanwhile is read as far as it goes
  }
  ::close(fd);
  if (why.empty()) lines = cookieLines(text);
  return why;
}

size_t boundCookies(std::vector<std::string>& lines, const CookieLimits& limits) {
  // Newest first: the last lines are the newest, and each host keeps its newest.
  std::vector<bool> keep(lines.size(), false);
  std::map<std::string, size_t> perHost;
  size_t kept = 0;
  for (size_t i = lines.size(); i-- > 0;) {
    if (lines[i].size() > limits.lineBytes || kept >= limits.total || !readsBack(lines[i]))
      continue;
    size_t& n = perHost[hostOf(lines[i])];
    if (n >= limits.perHost) continue;
    ++n;
    ++kept;
    keep[i] = true;
  }
  const size_t dropped = lines.size() - kept;
  if (dropped == 0) return 0;
  std::vector<std::string> out;
  out.reserve(kept);
  for (size_t i = 0; i < lines.size(); ++i)
    if (keep[i]) out.push_back(std::move(lines[i]));
  lines = std::move(out);
  return dropped;
}

std::string cookieFileText(const std::vector<std::string>& lines) {
  std::string text = "# Netscape HTTP Cookie File\n# Written by the game; edits are lost.\n\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace engine
