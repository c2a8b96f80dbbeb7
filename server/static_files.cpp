/*
 * Reads a web folder into memory once and answers requests from that copy without going back to
 * the disk. Loading walks the tree, reads the accepted files under shared limits, gives each a
 * media type, cache rule and ETag, and then attaches matching .gz files as compressed forms.
 * Answering turns the path into a file name by strict rules and looks it up, so a request can
 * reach only names the walk stored. Odd entries are left out with a note, while an unreadable or
 * oversized file fails the whole load.
 */
#include "server/static_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "server/access_log.h"
#include "server/etag.h"

namespace nekoserver {
namespace {

namespace fs = std::filesystem;

// 31536000 seconds is 365 days. It is meant for names that change with their content, as a browser
// will not ask again in that time.
constexpr const char* kLongCache = "public, max-age=31536000, immutable";
// Lets a browser keep the file but makes it ask each time, which the ETag can answer with a 304.
constexpr const char* kNoCache = "no-cache";
constexpr const char* kServiceWorker = "sw.js";
constexpr size_t kMaxNotes = 50;

// The state of one load. The limits and notes are borrowed from the caller; `total` runs across
// files, so the limit on all bytes holds for the folder and not for one file.
struct Loader {
  const StaticLimits& limits;
  std::vector<std::string>& notes;
  std::string error;  // why the load failed
  size_t total = 0;
  size_t skipped = 0;

  void note(const std::string& name, const char* why) {
    // The cap is on the whole vector, so notes the caller already had count too. Beyond it entries
    // are only counted, and load() adds one closing line.
    if (notes.size() < kMaxNotes) {
      notes.push_back("web folder: left out " + AccessLog::escaped(name) + " (" + why + ")");
    } else {
      ++skipped;
    }
  }
  // Returns false so that read() can record the reason and leave in one statement.
  bool fail(const std::string& why) {
    error = "web folder: " + why;
    return false;
  }

  // The whole regular file at `path` (already known to lie inside the folder); never blocks
  // on a FIFO or device put there meanwhile (O_NONBLOCK, then fstat).
  bool read(const fs::path& path, const std::string& name, std::string& into) {
    // With O_NOFOLLOW a link at the last part of the path makes open fail. load() passes resolved
    // paths, so such a link can only have been put there since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
      return fail("cannot read " + AccessLog::escaped(name) + ": " + std::strerror(errno));
    struct stat st {};
    // Asks the open descriptor, not the path, so what is checked is what will be read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) {
      ::close(fd);
      return fail(AccessLog::escaped(name) + " changed into something that is not a file");
    }
    const size_t size = static_cast<size_t>(st.st_size);
    if (size > limits.fileBytes) {
      ::close(fd);
      return fail(AccessLog::escaped(name) + " is " + std::to_string(size) +
                  " bytes, more than a web file may have (" + std::to_string(limits.fileBytes) +
                  ")");
    }
    // Checked before memory is taken. Reaching the limit exactly is allowed: with 100 allowed and
    // 60 used, 40 more bytes pass and 41 fail.
    if (total + size > limits.totalBytes) {
      ::close(fd);
      return fail("more than " + std::to_string(limits.totalBytes) + " bytes in all");
    }
    into.resize(size);
    size_t got = 0;
    // One read may return less than asked, so it repeats until the size fstat gave is reached. An
    // end before that fails the load; bytes appended meanwhile are not read.
    while (got < size) {
      const ssize_t n = ::read(fd, into.data() + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const std::string why = n < 0 ? std::strerror(errno) : "it shrank while being read";
        ::close(fd);
        return fail("cannot read " + AccessLog::escaped(name) + ": " + why);
      }
      got += static_cast<size_t>(n);
    }
    ::close(fd);
    total += size;
    return true;
  }
};

bool dotName(const fs::path& p) {
  const std::string name = p.filename().string();
  return !name.empty() && name[0] == '.';
}

// Whether `target` (canonical) lies inside `root` (canonical) with no dot name on the way.
bool insideRoot(const fs::path& target, const fs::path& root) {
  // Works on whole path parts: for root /web, /web-old/a becomes "../web-old/a". The leading ".."
  // then fails the same dot test that refuses hidden names.
  const fs::path rel = target.lexically_relative(root);
  if (rel.empty() || rel == ".") return false;
  for (const fs::path& part : rel) {
    const std::string s = part.string();
    if (s.empty() || s[0] == '.') return false;
  }
  return true;
}

// Whether `gz` is a single gzip stream that inflates to exactly `plain`. The output is
// bounded by plain's size, so a hostile file cannot make it grow.
bool gzipHolds(const std::string& gz, const std::string& plain) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib accept only the gzip wrapper, not a zlib or raw
  // stream.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
  // The spare byte shows up a stream that is longer than `plain`, and gives inflate some room even
  // when `plain` is empty.
  std::string out(plain.size() + 1, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  // Z_STREAM_END means the stream is complete and its checksum held; avail_in must be 0 so that
  // nothing, such as a second gzip member, follows it.
  const bool ok = rc == Z_STREAM_END && z.avail_in == 0 && z.total_out == plain.size() &&
                  out.compare(0, plain.size(), plain) == 0;
  inflateEnd(&z);
  return ok;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Only `a` is lowered, so `b` must already be lowercase, as the literals passed here are. Works on
// ASCII letters alone, whatever the locale.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

// Decodes first and checks the parts afterwards, so "/%2e%2e/x" becomes "../x" and is refused like
// the plain spelling. Decoding happens once: "%252e" stays the literal name "%2e". "/" gives
// "index.html" and "/js/" gives "js/index.html", but "/js" stays "js", with no redirect to the
// folder.
std::optional<std::string> StaticSite::fileName(std::string_view path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  std::string decoded;
  decoded.reserve(path.size());
  for (size_t i = 1; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // Both digits must be there: "/%4" has size 3 and 1 + 2 reaches it, so it is refused, while
      // "/%41" passes and gives 4 * 16 + 1 = 65, "A".
      if (i + 2 >= path.size()) return std::nullopt;
      const int hi = hexValue(path[i + 1]);
      const int lo = hexValue(path[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      // An escaped slash would make one name of two; a NUL ends C strings.
      if (c == '/' || c == '\0') return std::nullopt;
      // Moves to the second digit; the loop's own step then passes it.
      i += 2;
    }
    // Stands after the decoding so that "%5C" is refused too.
    if (c == '\\') return std::nullopt;
    decoded.push_back(c);
  }
  if (decoded.empty() || decoded.back() == '/') decoded += "index.html";
  // Every part is a plain name: none empty ("//"), none "." or "..", none a dotfile.
  size_t start = 0;
  for (;;) {
    const size_t slash = decoded.find('/', start);
    const std::string_view part =
        std::string_view(decoded).substr(start, slash == std::string::npos ? slash : slash - start);
    if (part.empty() || part[0] == '.') return std::nullopt;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return decoded;
}

// Looks for a hash between the last two dots of the file name: "js/app.0123abcd.js" gives
// "0123abcd" and true. It needs 8 to 64 lowercase hex digits and something before the hash, so
// "app.js" and ".0123abcd.js" give false. A true result brings the year-long cache, so loosening
// this could leave browsers with old bytes.
bool StaticSite::contentHashed(std::string_view name) {
  const size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const size_t ext = name.rfind('.');
  if (ext == std::string_view::npos || ext + 1 == name.size()) return false;
  const std::string_view rest = name.substr(0, ext);
  const size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view hash = rest.substr(dot + 1);
  if (hash.size() < 8 || hash.size() > 64) return false;
  for (char c : hash) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Goes by the last extension, so "app.js.gz" is gzip and not script. The result points to a
// literal and needs no owner.
const char* StaticSite::mediaType(std::string_view name) {
  struct Type {
    std::string_view ext;
    const char* type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".ogg", "audio/ogg"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
      {".data", "application/octet-stream"},
      {".gz", "application/gzip"},
  };
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  const std::string_view ext = name.substr(dot);
  for (const Type& t : kTypes) {
    if (equalsNoCase(ext, t.ext)) return t.type;
  }
  return "application/octet-stream";
}

// A coding named outright wins over "*" in either order: "gzip;q=0, *" is false, "*;q=0.5" is
// true, and an empty header is false. Among repeated mentions the last one counts.
bool StaticSite::acceptsGzip(std::string_view header) {
  // Codings with optional q-values: "gzip, deflate, br", "gzip;q=0", "*;q=0.5", "identity".
  int gzip = -1;  // -1 not named, 0 refused, 1 taken
  int star = -1;
  while (!header.empty()) {
    const size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    // After the last item the view becomes empty, which ends the loop; `params` below is used up
    // the same way.
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    const size_t semi = item.find(';');
    const std::string_view coding = trim(item.substr(0, semi));
    bool refused = false;
    if (semi != std::string_view::npos) {
      std::string_view params = item.substr(semi + 1);
      while (!params.empty()) {
        const size_t next = params.find(';');
        const std::string_view param = trim(params.substr(0, next));
        params = next == std::string_view::npos ? std::string_view() : params.substr(next + 1);
        if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
          // q=0, q=0.0, q=0.000 refuse; any other digit makes it acceptable.
          refused = true;
          for (char c : param.substr(2)) {
            if (c >= '1' && c <= '9') refused = false;
          }
        }
      }
    }
    if (equalsNoCase(coding, "gzip") || equalsNoCase(coding, "x-gzip")) {
      gzip = refused ? 0 : 1;
    } else if (coding == "*") {
      star = refused ? 0 : 1;
    }
  }
  return gzip == 1 || (gzip == -1 && star == 1);
}

// Gathers the bytes first and builds the site after, so the caller gets a whole site or a failure,
// not a part of one. Notes added before a failure stay in `notes`.
Result<std::shared_ptr<const StaticSite>> StaticSite::load(const std::string& dir,
                                                           std::vector<std::string>& notes,
                                                           const StaticLimits& limits) {
  std::error_code ec;
  // Resolves links in the folder's own path, as insideRoot() compares this root with canonical
  // targets.
  const fs::path root = fs::canonical(dir, ec);
  if (ec) return Failure{"web folder " + dir + ": " + ec.message()};
  if (!fs::is_directory(root, ec)) return Failure{"web folder " + dir + ": not a folder"};
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
  if (ec) return Failure{"web folder " + dir + ": cannot read it: " + ec.message()};

  auto site = std::make_shared<StaticSite>();
  site->root_ = root.string();
  Loader loader{limits, notes, {}};
  std::map<std::string, std::string, std::less<>> bytes;  // by file name in the site
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().lexically_relative(root).generic_string();
    if (dotName(entry.path())) {
      // Dot names (.git, .env, .htaccess) are never served; nothing below one is read.
      if (entry.is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // Looks at the entry itself and not at what a link points to; with a plain status the link
    // branch below would not be taken.
    const fs::file_status own = entry.symlink_status(ec);
    if (ec) {
      loader.fail("cannot read " + AccessLog::escaped(name) + ": " + ec.message());
      return Failure{loader.error};
    }
    fs::path source = entry.path();
    if (fs::is_symlink(own)) {
      // A link is followed only to a plain file inside the folder; folders are not followed
      // (no loops, no second copy of a tree).
      const fs::path target = fs::canonical(entry.path(), ec);
      if (ec) {
        loader.note(name, "a link to nothing");
        // This error is dealt with; cleared so that it is not taken for one of the walk.
        ec.clear();
        continue;
      }
      // Also turns away a link to a dot name inside the folder, so a link cannot expose a hidden
      // file.
      if (!insideRoot(target, root)) {
        loader.note(name, "a link out of the folder");
        continue;
      }
      if (!fs::is_regular_file(target, ec)) {
        loader.note(name, "a link to something that is not a file");
        ec.clear();
        continue;
      }
      // read() would refuse the link itself, so it gets the resolved path. The file is still
      // stored under the link's name.
      source = target;
    } else if (fs::is_directory(own)) {
      // Entries right in the root have depth 0. With a limit of 2, a folder there is entered (0 +
      // 1 < 2), but one inside it is not (1 + 1 = 2).
      if (it.depth() + 1 >= limits.depth) {
        it.disable_recursion_pending();
        loader.note(name, "folders nested too deep");
      }
      continue;
    } else if (!fs::is_regular_file(own)) {
      loader.note(name, "not a regular file");
      continue;
    }
    // Tested before the read, so exactly limits.files files are accepted and the next one fails
    // the load.
    if (bytes.size() >= limits.files) {
      loader.fail("more than " + std::to_string(limits.files) + " files");
      return Failure{loader.error};
    }
    std::string content;
    if (!loader.read(source, name, content)) return Failure{loader.error};
    bytes.emplace(name, std::move(content));
  }
  // A failed step can end the loop just as the end of the tree does; `ec` tells them apart, so a
  // half-read folder is not served.
  if (ec) return Failure{"web folder " + dir + ": cannot read it: " + ec.message()};

  for (auto& [name, content] : bytes) {
    StaticFile file;
    file.contentType = mediaType(name);
    // Compares the whole name, so only the sw.js at the top of the folder counts, not "js/sw.js".
    file.serviceWorker = name == kServiceWorker;
    file.cacheControl = contentHashed(name) && !file.serviceWorker ? kLongCache : kNoCache;
    // Must come before the next line, which moves the content away.
    file.plain.etag = strongEtag(content);
    file.plain.bytes = std::make_shared<const std::string>(std::move(content));
    site->files_.emplace(name, std::move(file));
  }
  // FILE.gz beside FILE is its precompressed form, used only when it holds FILE exactly (a
  // stale one left from an older build would hand gzip clients the old bytes) and is smaller.
  for (auto& [name, file] : site->files_) {
    if (!endsWith(name, ".gz")) continue;
    // Cuts the three characters of ".gz", so "app.js.gz" looks for "app.js".
    auto plain = site->files_.find(std::string_view(name).substr(0, name.size() - 3));
    if (plain == site->files_.end()) continue;
    if (!gzipHolds(*file.plain.bytes, *plain->second.plain.bytes)) {
      loader.note(name, "not the gzip of the file beside it; that file is sent uncompressed");
      continue;
    }
    if (file.plain.bytes->size() < plain->second.plain.bytes->size()) {
      // Shares the bytes with the .gz entry and brings that entry's ETag, so the two forms have
      // tags of their own. The .gz file can still be asked for by its own name.
      plain->second.gzip = file.plain;
    }
  }
  // Includes the .gz files, as they were read like the others.
  site->totalBytes_ = loader.total;
  // Stands after the gzip pass because that pass can add notes too.
  if (loader.skipped > 0) {
    notes.push_back("web folder: and " + std::to_string(loader.skipped) + " more left out");
  }
  if (site->files_.count("index.html") == 0) {
    notes.push_back("web folder: no index.html, so / is not found");
  }
  return std::shared_ptr<const StaticSite>(std::move(site));
}

// nullopt means that no file has this name, whatever the method; the 405 is given only for a file
// that exists.
std::optional<Answer> StaticSite::answer(const RequestLine& request) const {
  const std::string_view path = request.target.substr(0, request.target.find('?'));
  const std::optional<std::string> name = fileName(path);
  if (!name) return std::nullopt;
  const auto it = files_.find(*name);
  if (it == files_.end()) return std::nullopt;
  const StaticFile& file = it->second;
  Answer a;
  if (request.method != "GET" && request.method != "HEAD") {
    a.status = 405;
    a.text = "method not allowed";
    a.allowHeader = true;
    return a;
  }
  const bool gzip = file.gzip && acceptsGzip(request.acceptEncoding);
  const StaticBody& body = gzip ? *file.gzip : file.plain;
  a.contentType = file.contentType;
  a.cacheControl = file.cacheControl;
  // The tag of the form being sent, so If-None-Match is compared with that form and not with the
  // other.
  a.etag = body.etag;
  a.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // Sent with the plain form too, because a cache must know that the answer depends on the header.
  // It is set before the 304 return so that a 304 carries it as well.
  if (file.gzip) a.headers.emplace_back("Vary", "Accept-Encoding");
  if (file.serviceWorker) a.headers.emplace_back("Service-Worker-Allowed", "/");
  if (!request.ifNoneMatch.empty() && etagMatches(request.ifNoneMatch, body.etag)) {
    a.status = 304;
    return a;
  }
  if (gzip) a.headers.emplace_back("Content-Encoding", "gzip");
  // Only a pointer is handed over: the site owns the bytes and must live until the answer is
  // written.
  a.image = body.bytes.get();
  return a;
}

Result<std::shared_ptr<const Config>> loadConfigAndWeb(const std::string& configPath,
                                                       const std::optional<std::string>& webDir,
                                                       std::vector<std::string>& notes) {
  Result<std::shared_ptr<const Config>> config = loadConfig(configPath);
  // Hands back a failed load with its reason, or a good config as it is when no web folder was
  // asked for.
  if (!config || !webDir) return config;
  Result<std::shared_ptr<const StaticSite>> site = StaticSite::load(*webDir, notes);
  if (!site) return Failure{site.error()};
  // The loaded config is const, so the site is set on a copy. A site that fails to load fails the
  // whole call, and no config without its web folder comes back.
  auto both = std::make_shared<Config>(*config.value());
  both->web = std::move(site).value();
  return std::shared_ptr<const Config>(std::move(both));
}

// Starts with "; " so that it can be added to a longer message, and is empty when there is no web
// folder.
std::string webSummary(const Config& config) {
  if (!config.web) return "";
  return "; web folder " + config.web->root() + ": " + std::to_string(config.web->fileCount()) +
         " files, " + std::to_string(config.web->totalBytes()) + " bytes";
}

}  // namespace nekoserver
