// The web folder served at "/": which paths reach which file (and which never reach any),
// the headers of each, precompressed files, what a load refuses; then the built server with
// --web over real sockets, beside the game's answers.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "server/answers.h"
#include "server/config.h"
#include "server/etag.h"
#include "server/http_server.h"
#include "server/static_files.h"
#include "tests/server/reason_of.h"
#include "tests/server/server_process.h"

namespace fs = std::filesystem;
using nekoserver::Answer;
using nekoserver::RequestLine;
using nekoserver::StaticSite;
using namespace server_test;

namespace {

constexpr const char* kLong = "public, max-age=31536000, immutable";
// A fixed time, given to DateClock in process and to --clock for the child server, so the body of
// /getDate.php can be compared exactly.
constexpr const char* kStamp = "20261224|213005";

// Compresses in one call. 16 + MAX_WBITS asks zlib for the gzip wrapper rather than the zlib one.
// Equal input gives equal bytes here, which the big-file test relies on when it compresses its
// text a second time to compare.
std::string gzipped(const std::string& bytes) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound is asked after deflateInit2, so it knows the settings; with room for the worst
  // case a single deflate with Z_FINISH reaches Z_STREAM_END, and no loop is needed.
  std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts the unused tail of the buffer; without it the file would end in zero bytes that are not
  // part of the gzip stream.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Finds a header by its exact spelling, unlike Reply::header, whose names are in lower case. A
// missing header gives "", so comparing with "" is how the tests check that one was not sent.
std::string header(const Answer& a, const std::string& name) {
  for (const auto& [n, v] : a.headers) {
    if (name == n) return v;
  }
  return "";
}

// A build folder with one of everything, and beside it a secret the folder must not give.
class WebFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "neko_web_XXXXXX").string();
    // mkdtemp writes the chosen name over the XXXXXX in the string itself, so tmpl is the real
    // path only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    top_ = tmpl;
    web_ = top_ / "web";
    fs::create_directories(web_ / "assets" / "deep");
    fs::create_directories(web_ / "docs");
    fs::create_directories(web_ / ".git");
    // Lies beside web_, not in it: the target of the links out and of the ".." paths below.
    writeFile(top_ / "secret.txt", "the secret");
    writeFile(web_ / "index.html", "<!doctype html><title>nekoyashiki</title>");
    // The length 8 is needed because the literal holds zero bytes, at which a plain C string would
    // end (here at once). With the filler the file is 8 + 20000 = 20008 bytes, the number the
    // size-limit test looks for.
    wasm_ = std::string("\0asm\1\0\0\0", 8) + std::string(20000, 'w');
    writeFile(web_ / "nekoyashiki.0123abcd.wasm", wasm_);
    writeFile(web_ / "nekoyashiki.0123abcd.wasm.gz", gzipped(wasm_));
    writeFile(web_ / "nekoyashiki.js", std::string(3000, 'j'));
    // A valid gzip, but it unpacks to 2000 bytes where nekoyashiki.js has 3000, so only a
    // comparison of contents can tell that the two do not belong together.
    writeFile(web_ / "nekoyashiki.js.gz", gzipped(std::string(2000, 'j')));  // stale
    writeFile(web_ / "sw.js", "self.addEventListener('fetch', () => {});");
    writeFile(web_ / "manifest.webmanifest", R"({"name": "nekoyashiki"})");
    writeFile(web_ / "assets" / "deep" / "cat.9f8e7d6c5b4a.png", "\x89PNG cat");
    writeFile(web_ / "assets" / "font.ttf", "ttf");
    writeFile(web_ / "assets" / "pack.data", "pack");
    writeFile(web_ / "assets" / "a b.txt", "spaced");
    writeFile(web_ / "docs" / "index.html", "<p>docs</p>");
    writeFile(web_ / ".env", "TOKEN=1");
    writeFile(web_ / ".git" / "config", "[core]");
    fs::create_symlink(top_ / "secret.txt", web_ / "out.txt");
    // A relative link is resolved from the folder it lies in: web/assets/../../secret.txt is
    // top_/secret.txt.
    fs::create_symlink("../../secret.txt", web_ / "assets" / "up.txt");
    // Points at the parent of web_, so following it would give away the secret and also lead back
    // into web_ without end.
    fs::create_symlink(top_, web_ / "top");
    fs::create_symlink(web_ / "index.html", web_ / "start.html");
    // The target is inside the folder but has a dot name; the link must not become a second name
    // for a file that is itself left out.
    fs::create_symlink(web_ / ".env", web_ / "env.txt");
    fs::create_symlink(web_ / "gone.txt", web_ / "dangling.txt");
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // a load that simply opened each entry would hang.
    ASSERT_EQ(mkfifo((web_ / "pipe.txt").c_str(), 0600), 0);
  }
  // remove_all deletes links themselves, not what they point at, and with an error_code a failed
  // removal does not throw out of the teardown.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(top_, ec);
  }

  // The server in this process, on one thread, with the site's config and its logs thrown
  // away: for the cases whose limits a server process cannot be given.
  struct InProcess {
    // Members are built in the order they are declared, not as listed here: sink comes before out,
    // which needs its descriptor, then log, then server, which uses configs and log. Destruction
    // runs the other way, so the server is gone before the log and the file under it. If /dev/null
    // cannot be opened, out gets -1; the tests check sink before they listen.
    InProcess(std::shared_ptr<const nekoserver::Config> config, nekoserver::ServerLimits limits)
        : configs(std::move(config)),
          out(sink ? fileno(sink.get()) : -1),
          log(&out, out),
          server(configs, log, nekoserver::DateClock(kStamp), withOneThread(limits)) {}
    // Works on a copy, so the caller's limits stay as they were; a thread count set there is
    // overridden.
    static nekoserver::ServerLimits withOneThread(nekoserver::ServerLimits limits) {
      limits.threads = 1;
      return limits;
    }
    nekoserver::ConfigStore configs;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> sink{std::fopen("/dev/null", "w"), std::fclose};
    nekoserver::LogSink out;
    nekoserver::AccessLog log;
    nekoserver::HttpServer server;
  };

  // Loads web_ as it is at this moment, so a test writes its extra files before calling this. When
  // the load fails the test is marked failed but goes on, with a config that has no site. The
  // load's notes are kept in notes_.
  std::shared_ptr<const nekoserver::Config> configWithSite() {
    std::vector<std::string> notes;
    auto site = StaticSite::load(web_.string(), notes);
    EXPECT_TRUE(site) << reasonOf(site);
    notes_ = notes;
    auto config = std::make_shared<nekoserver::Config>();
    // The "7" that /getNewRelease.php?osid=1&aid=12 is expected to answer in process.
    config->apps[12].releaseCount = 7;
    if (site) config->web = site.value();
    return config;
  }

  fs::path top_, web_;
  std::string wasm_;
  // What the last configWithSite() was told about entries left out.
  std::vector<std::string> notes_;
};

TEST_F(WebFolder, EveryPathReachesItsFileOrNone) {
  const auto config = configWithSite();
  const nekoserver::DateClock clock{kStamp};
  struct Case {
    const char* target;
    int status;
    const char* type;   // content type, when 200
    const char* cache;  // Cache-Control, when 200
    // A std::string rather than a C string, because the wasm body holds zero bytes.
    std::string body;
  };
  const std::string html = fileBytes(web_ / "index.html");
  const char* plain = "text/plain; charset=utf-8";
  const char* htmlType = "text/html; charset=utf-8";
  // For a 404 the type, cache and body columns are not looked at. The doubly escaped
  // "/%252e%252e/secret.txt" becomes "%2e%2e" when decoded once and ".." when decoded twice; it
  // has to be refused in either case.
  const Case cases[] = {
      {"/", 200, htmlType, "no-cache", html},
      {"/index.html", 200, htmlType, "no-cache", html},
      {"/?server=http://127.0.0.1:9/", 200, htmlType, "no-cache", html},
      {"/nekoyashiki.0123abcd.wasm", 200, "application/wasm", kLong, wasm_},
      {"/nekoyashiki.js", 200, "text/javascript; charset=utf-8", "no-cache",
       std::string(3000, 'j')},
      {"/manifest.webmanifest", 200, "application/manifest+json", "no-cache",
       fileBytes(web_ / "manifest.webmanifest")},
      {"/assets/deep/cat.9f8e7d6c5b4a.png", 200, "image/png", kLong, "\x89PNG cat"},
      {"/assets/font.ttf", 200, "font/ttf", "no-cache", "ttf"},
      {"/assets/pack.data", 200, "application/octet-stream", "no-cache", "pack"},
      {"/assets/a%20b.txt", 200, plain, "no-cache", "spaced"},
      {"/assets%2Fa%20b.txt", 404, "", "", ""},  // an escaped slash is not a separator
      {"/docs/", 200, htmlType, "no-cache", "<p>docs</p>"},
      {"/docs", 404, "", "", ""},                        // a folder is not a file
      {"/assets/", 404, "", "", ""},                     // no listing
      {"/start.html", 200, htmlType, "no-cache", html},  // a link inside the folder
      {"/missing.js", 404, "", "", ""},
      {"/NEKOYASHIKI.js", 404, "", "", ""},
      // The game's answers win over files and keep their paths.
      {"/getNewRelease.php?osid=1&aid=12", 200, plain, "", "7"},
      {"/getDate.php", 200, plain, "no-store", kStamp},
      {"/healthz", 200, plain, "no-store", "ok"},
      // Never served: dotfiles, links out, FIFOs, and every way up and out.
      {"/.env", 404, "", "", ""},
      {"/%2eenv", 404, "", "", ""},
      {"/.git/config", 404, "", "", ""},
      {"/env.txt", 404, "", "", ""},
      {"/out.txt", 404, "", "", ""},
      {"/assets/up.txt", 404, "", "", ""},
      {"/top/secret.txt", 404, "", "", ""},
      {"/dangling.txt", 404, "", "", ""},
      {"/pipe.txt", 404, "", "", ""},
      {"/../secret.txt", 404, "", "", ""},
      {"/assets/../../secret.txt", 404, "", "", ""},
      {"/%2e%2e/secret.txt", 404, "", "", ""},
      {"/%2E%2E/secret.txt", 404, "", "", ""},
      {"/assets/%2e%2e/index.html", 404, "", "", ""},
      {"/..%2fsecret.txt", 404, "", "", ""},
      {"/%2e%2e%2fsecret.txt", 404, "", "", ""},
      {"/%252e%252e/secret.txt", 404, "", "", ""},
      {"/..\\secret.txt", 404, "", "", ""},
      {"//etc/passwd", 404, "", "", ""},
      {"/./index.html", 404, "", "", ""},
      {"/index.html%00.png", 404, "", "", ""},
      {"/index.html%", 404, "", "", ""},
      {"/index.html%4", 404, "", "", ""},
      {"/%zz", 404, "", "", ""},
      {"index.html", 404, "", "", ""},
      {"http://127.0.0.1/index.html", 404, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The two empty fields are If-None-Match and Accept-Encoding, so there is neither a 304 nor a
    // gzip form here and the body is the file's own bytes.
    const Answer a = nekoserver::answerRequest({"GET", c.target, "", ""}, config, clock, "");
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(std::string(a.body()), c.status == 200 ? c.body : "not found");
    if (c.status != 200) continue;
    EXPECT_STREQ(a.contentType, c.type);
    EXPECT_EQ(a.cacheControl, c.cache);
  }
}

TEST_F(WebFolder, LoadSaysWhatItLeftOut) {
  // Called only for the notes it leaves in notes_; the config is dropped.
  configWithSite();
  std::string all;
  for (const std::string& n : notes_) all += n + "\n";
  // Each entry is searched for as a piece of the joined notes, so their order does not matter and
  // a reason may be cut short.
  for (const char* expected :
       {"left out out.txt (a link out of the folder)", "left out assets/up.txt (a link out",
        "left out top (a link out", "left out env.txt (a link out",
        "left out dangling.txt (a link to nothing)", "left out pipe.txt (not a regular file)",
        "left out nekoyashiki.js.gz (not the gzip of the file beside it"}) {
    EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;
  }
  // Dot names are left out quietly (a .git folder would fill the log).
  EXPECT_EQ(all.find(".git"), std::string::npos) << all;
}

TEST_F(WebFolder, HeadersPerFile) {
  const auto config = configWithSite();
  const nekoserver::DateClock clock{kStamp};
  auto ask = [&](const char* method, const char* target, const char* acceptEncoding = "",
                 const char* ifNoneMatch = "") {
    // The fields of RequestLine come in another order than the parameters of ask: If-None-Match
    // first, then Accept-Encoding. Swapped, both would still compile as strings.
    RequestLine line{method, target, ifNoneMatch, acceptEncoding};
    return nekoserver::answerRequest(line, config, clock, "");
  };
  const char* wasm = "/nekoyashiki.0123abcd.wasm";

  // Without gzip in Accept-Encoding: the plain bytes; the choice is marked for caches.
  const Answer plain = ask("GET", wasm);
  EXPECT_EQ(std::string(plain.body()), wasm_);
  EXPECT_EQ(header(plain, "Content-Encoding"), "");
  // Sent with the plain form too: a cache that kept this answer without Vary could hand it to
  // clients that asked for gzip, and the other way round.
  EXPECT_EQ(header(plain, "Vary"), "Accept-Encoding");
  EXPECT_EQ(header(plain, "X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(plain.etag, nekoserver::strongEtag(wasm_));

  // Letter case does not matter, any q above zero accepts, "*" covers gzip, and x-gzip is the old
  // name for it.
  for (const char* accepts : {"gzip", "gzip, deflate, br", "br;q=1.0, GZIP;q=0.5", "*", "x-gzip"}) {
    SCOPED_TRACE(accepts);
    const Answer gz = ask("GET", wasm, accepts);
    EXPECT_EQ(header(gz, "Content-Encoding"), "gzip");
    // The body is the .gz file as it lies in the folder, not a fresh compression.
    EXPECT_EQ(std::string(gz.body()), fileBytes(web_ / "nekoyashiki.0123abcd.wasm.gz"));
    EXPECT_STREQ(gz.contentType, "application/wasm");
    EXPECT_EQ(gz.cacheControl, kLong);
    EXPECT_NE(gz.etag, plain.etag);  // another representation, another tag
  }
  // An explicit gzip;q=0 wins over "*", wherever it stands: in the last case "*;q=0.5" comes
  // before it and would accept gzip by itself. q=0.000 is zero as well.
  for (const char* refuses : {"identity", "deflate, br", "gzip;q=0", "gzip; q=0.000, *", "*;q=0",
                              "br, *;q=0.5, gzip;q=0"}) {
    SCOPED_TRACE(refuses);
    EXPECT_EQ(header(ask("GET", wasm, refuses), "Content-Encoding"), "");
  }
  // A stale .gz (not the file's bytes) is never used in the file's place; it is still a file.
  const Answer js = ask("GET", "/nekoyashiki.js", "gzip");
  EXPECT_EQ(header(js, "Content-Encoding"), "");
  // With its .gz rejected the script has one form only, so the answer does not depend on
  // Accept-Encoding and no Vary is due.
  EXPECT_EQ(header(js, "Vary"), "");
  EXPECT_EQ(js.body().size(), 3000u);
  EXPECT_STREQ(ask("GET", "/nekoyashiki.js.gz").contentType, "application/gzip");

  // Revalidation: the tag of the form the client would get.
  const Answer gz = ask("GET", wasm, "gzip");
  const Answer same = ask("GET", wasm, "gzip", gz.etag.c_str());
  EXPECT_EQ(same.status, 304);
  EXPECT_EQ(same.body(), "");
  EXPECT_EQ(same.etag, gz.etag);
  EXPECT_EQ(same.cacheControl, kLong);
  EXPECT_EQ(header(same, "Vary"), "Accept-Encoding");
  // If-None-Match may list several tags and is compared weakly: "x" does not match, but W/ before
  // the plain form's tag does not stop that one from matching. The temporary string behind c_str()
  // lives until the end of the full expression, so the pointer holds through the call.
  EXPECT_EQ(ask("GET", wasm, "", ("\"x\", W/" + plain.etag).c_str()).status, 304);
  EXPECT_EQ(ask("GET", wasm, "", gz.etag.c_str()).status, 200);  // that tag is the gzip form's
  // A tag that matches nothing brings the whole answer, not a 304.
  EXPECT_EQ(ask("GET", "/", "", "\"0000000000000000\"").status, 200);

  // The service worker: never cached without asking, and allowed the whole site.
  const Answer sw = ask("GET", "/sw.js");
  EXPECT_EQ(sw.cacheControl, "no-cache");
  EXPECT_EQ(header(sw, "Service-Worker-Allowed"), "/");
  EXPECT_EQ(header(ask("GET", "/nekoyashiki.js"), "Service-Worker-Allowed"), "");

  // HEAD answers as GET (the server leaves the body out); other methods are refused.
  const Answer head = ask("HEAD", wasm);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.etag, plain.etag);
  for (const char* method : {"POST", "PUT", "DELETE"}) {
    const Answer refused = ask(method, "/index.html");
    EXPECT_EQ(refused.status, 405);
    EXPECT_TRUE(refused.allowHeader);
  }
  // A path without a file is 404 whatever the method; 405 is for a file that exists but cannot be
  // asked for that way.
  EXPECT_EQ(ask("POST", "/missing.html").status, 404);
}

TEST(StaticNames, RequestPathsToFileNames) {
  struct Case {
    const char* path;
    const char* name;  // nullptr: no file can have it
  };
  for (const Case& c : std::initializer_list<Case>{
           {"/", "index.html"},
           {"/a/", "a/index.html"},
           {"/a/b.js", "a/b.js"},
           {"/%41%62c", "Abc"},
           {"/caf%C3%A9.png", "caf\xC3\xA9.png"},
           {"/a+b", "a+b"},
           {"", nullptr},
           {"a", nullptr},
           {"/..", nullptr},
           {"/a/..", nullptr},
           {"/a/../b", nullptr},
           {"/%2e%2e", nullptr},
           {"/.%2e/x", nullptr},
           {"/a/.", nullptr},
           {"/.hidden/x", nullptr},
           {"/a//b", nullptr},
           {"/a%2fb", nullptr},
           {"/a%00", nullptr},
           {"/a\\b", nullptr},
           {"/a%5cb", nullptr},
           {"/a%", nullptr},
           {"/a%g0", nullptr},
       }) {
    // The dot, slash, backslash and zero-byte rules hold for escaped characters as for plain ones:
    // "/.%2e/x" is refused like "/../x", and "/a%5cb" like "/a\b".
    const std::optional<std::string> name = StaticSite::fileName(c.path);
    if (c.name == nullptr) {
      EXPECT_FALSE(name) << c.path << " gave " << name.value_or("");
    } else {
      // With value_or an unexpected refusal shows up as "(none)" in the failure text instead of
      // reading an empty optional.
      EXPECT_EQ(name.value_or("(none)"), c.name) << c.path;
    }
  }
}

TEST(StaticNames, ContentHashesAndMediaTypes) {
  // The hash is a part between two dots, here of 8, 16, 10 and 8 lower-case hex digits; further
  // dots before it do no harm.
  for (const char* hashed : {"nekoyashiki.0123abcd.wasm", "a/b/pack.0123456789abcdef.data",
                             "font.deadbeef00.ttf", "x.y.0123abcd.js"}) {
    EXPECT_TRUE(StaticSite::contentHashed(hashed)) << hashed;
  }
  // Near misses: no part before the hash (0123abcd.js), seven digits (0123abc), upper case, a "g",
  // no extension or an empty one after it, and a hash in the folder's name instead of the file's.
  // Taking one of these for a hash would let browsers keep a changeable file for a year.
  for (const char* plain : {"index.html", "sw.js", "nekoyashiki.js", "0123abcd.js",
                            "name.0123abc.js", "name.0123ABCD.js", "name.0123abcg.js",
                            "name.0123abcd", "name.0123abcd.", "0123abcd.0123abcd/x.js"}) {
    EXPECT_FALSE(StaticSite::contentHashed(plain)) << plain;
  }
  struct Type {
    const char* name;
    const char* type;
  };
  // The extension is matched without regard to case (a.JPG) and comes from the last path part
  // only: the dot in "v1.2/README" belongs to the folder, so that file has no extension and gets
  // the general binary type.
  for (const Type& t : std::initializer_list<Type>{
           {"a.html", "text/html; charset=utf-8"},
           {"a.js", "text/javascript; charset=utf-8"},
           {"a.json", "application/json"},
           {"a.png", "image/png"},
           {"a.JPG", "image/jpeg"},
           {"a.ogg", "audio/ogg"},
           {"a.ttf", "font/ttf"},
           {"a.data", "application/octet-stream"},
           {"a.webmanifest", "application/manifest+json"},
           {"a.svg", "image/svg+xml"},
           {"a.ico", "image/x-icon"},
           {"a.txt", "text/plain; charset=utf-8"},
           {"a.wasm", "application/wasm"},
           {"README", "application/octet-stream"},
           {"v1.2/README", "application/octet-stream"},
       }) {
    EXPECT_STREQ(StaticSite::mediaType(t.name), t.type) << t.name;
  }
}

TEST_F(WebFolder, LoadRefusesWhatItCannotServeWhole) {
  std::vector<std::string> notes;
  // Gives the reason for a refused load as text. The notes pile up in a shared list that this test
  // does not read.
  auto refusal = [&](const fs::path& dir, const nekoserver::StaticLimits& limits = {}) {
    return reasonOf(StaticSite::load(dir.string(), notes, limits));
  };
  EXPECT_NE(refusal(top_ / "nowhere").find("nowhere"), std::string::npos);
  EXPECT_NE(refusal(top_ / "secret.txt").find("not a folder"), std::string::npos);

  nekoserver::StaticLimits small;
  // One file is enough to break this: the wasm has 20008 bytes against a limit of 10000.
  small.fileBytes = 10000;
  EXPECT_NE(refusal(web_, small).find("nekoyashiki.0123abcd.wasm is 20008 bytes"),
            std::string::npos)
      << refusal(web_, small);
  // Back to the defaults before each new limit, so that only one is tight at a time and the reason
  // can come from no other.
  small = {};
  small.totalBytes = 20000;
  EXPECT_NE(refusal(web_, small).find("bytes in all"), std::string::npos) << refusal(web_, small);
  small = {};
  small.files = 3;
  EXPECT_NE(refusal(web_, small).find("more than 3 files"), std::string::npos)
      << refusal(web_, small);

  // Kept last, since a file without read permission makes every later load of web_ fail. Deleting
  // it in TearDown still works: that takes rights on the folder, not on the file.
  if (geteuid() != 0) {  // root reads every file
    ASSERT_EQ(chmod((web_ / "assets" / "font.ttf").c_str(), 0), 0);
    EXPECT_NE(refusal(web_).find("cannot read assets/font.ttf"), std::string::npos)
        << refusal(web_);
  }
}

// The built server with --web, over real sockets.
class WebServer : public WebFolder {
 protected:
  // The server is killed and its reader threads joined before the folder it serves is removed.
  void TearDown() override {
    server_.reset();
    WebFolder::TearDown();
  }
  int start(const std::string& listen = "127.0.0.1:0") {
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--listen", listen, "--web", web_.string(), "--clock", kStamp});
    return server_->waitListening();
  }
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(WebServer, ServesTheFolderBesideTheGamesAnswers) {
  const int port = start();
  ASSERT_GT(port, 0);
  const Reply page = get(port, "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, fileBytes(web_ / "index.html"));
  EXPECT_EQ(page.header("cache-control"), "no-cache");
  EXPECT_EQ(page.header("x-content-type-options"), "nosniff");

  // Extra headers must bring their own line end, because request() puts the closing blank line
  // straight after them.
  const Reply gz = request(port, "GET", "/nekoyashiki.0123abcd.wasm", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(gz.header("content-encoding"), "gzip");
  EXPECT_EQ(gz.header("vary"), "Accept-Encoding");
  EXPECT_EQ(gz.header("content-type"), "application/wasm");
  EXPECT_EQ(gz.header("cache-control"), kLong);
  // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of binary bytes; the
  // larger bodies below are handled the same way.
  EXPECT_TRUE(gz.body == fileBytes(web_ / "nekoyashiki.0123abcd.wasm.gz"));
  const Reply plain = get(port, "/nekoyashiki.0123abcd.wasm");
  EXPECT_FALSE(plain.has("content-encoding"));
  EXPECT_TRUE(plain.body == wasm_);
  const Reply again = request(port, "GET", "/nekoyashiki.0123abcd.wasm",
                              "If-None-Match: " + plain.header("etag") + "\r\n");
  EXPECT_EQ(again.status, 304);
  EXPECT_EQ(again.body, "");
  const Reply head = request(port, "HEAD", "/nekoyashiki.0123abcd.wasm");
  EXPECT_EQ(head.status, 200);
  // HEAD announces the length a GET would have, here 20008, though no body follows.
  EXPECT_EQ(head.header("content-length"), std::to_string(wasm_.size()));
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(get(port, "/sw.js").header("service-worker-allowed"), "/");
  EXPECT_EQ(get(port, "/%2e%2e/secret.txt").status, 404);
  EXPECT_EQ(get(port, "/out.txt").status, 404);

  // A file bigger than one write takes, and its gzip; then a request behind one on the
  // same connection.
  std::string big;
  // Builds at least 4194304 bytes of scattered numbers, the same on every run: i = 0 gives "0" and
  // a newline, i = 1 gives "427799" and a space. Since the text varies, a piece that is lost,
  // repeated or out of place is likely to show in the comparison.
  for (size_t i = 0; big.size() < (4u << 20); ++i) {
    big += std::to_string(i * 2654435761u % 1000003) + (i % 7 == 0 ? "\n" : " ");
  }
  writeFile(web_ / "data.0123abcd.data", big);
  // Made from the same text as the plain file; otherwise the load would leave it out as it does
  // the stale nekoyashiki.js.gz.
  writeFile(web_ / "data.0123abcd.data.gz", gzipped(big));
  server_->signal(SIGHUP);
  // The signal returns at once, so a request sent before this message could still meet the old
  // site and get a 404.
  ASSERT_TRUE(server_->waitForErr("config reloaded"));
  const Reply bigPlain = get(port, "/data.0123abcd.data");
  EXPECT_EQ(bigPlain.status, 200);
  EXPECT_EQ(bigPlain.header("content-length"), std::to_string(big.size()));
  EXPECT_TRUE(bigPlain.body == big);
  const Reply bigGz = request(port, "GET", "/data.0123abcd.data", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(bigGz.header("content-encoding"), "gzip");
  EXPECT_TRUE(bigGz.body == gzipped(big));
  const Reply bigHead = request(port, "HEAD", "/data.0123abcd.data");
  EXPECT_EQ(bigHead.header("content-length"), std::to_string(big.size()));
  EXPECT_EQ(bigHead.body, "");
  Connection c(port);
  ASSERT_TRUE(c.connected());
  // Both requests go out in one send. Only the second asks to close, so the connection has to
  // survive the first answer, and readToClose ends after the second.
  c.send(
      "GET /data.0123abcd.data HTTP/1.1\r\nHost: x\r\n\r\n"
      "GET /getDate.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  const std::optional<std::string> both = c.readToClose();
  ASSERT_TRUE(both.has_value());
  const Reply first = parseReply(*both);  // its body runs on into the second answer
  EXPECT_TRUE(first.body.substr(0, big.size()) == big);
  // The first answer's length is known, so the second starts right after it. std::min keeps substr
  // from throwing when the first body came short; the comparison then fails instead.
  EXPECT_EQ(parseReply(first.body.substr(std::min(big.size(), first.body.size()))).body, kStamp);

  // The game's answers are where they were.
  EXPECT_EQ(get(port, "/getDate.php").body, kStamp);
  EXPECT_EQ(get(port, "/getNewRelease.php?osid=1&aid=12").body, "7");  // the example config
  const Reply banner = get(port, "/getBannerURL.php?osid=1&aid=12");
  ASSERT_EQ(banner.status, 200);
  EXPECT_EQ(get(port, "/banner/nekoyashiki.png").header("content-type"), "image/png");
  // Log lines arrive through a pipe and a reader thread, possibly later than the answer, so this
  // waits rather than looks once. The size 20008 belongs to the plain form, not to the gzip one.
  EXPECT_TRUE(
      server_->waitFor("GET /nekoyashiki.0123abcd.wasm 200 " + std::to_string(wasm_.size())));
}

TEST_F(WebServer, ReloadTakesTheNewBuildOrKeepsTheOld) {
  const int port = start();
  ASSERT_GT(port, 0);
  writeFile(web_ / "index.html", "<p>new build</p>");
  server_->signal(SIGHUP);
  ASSERT_TRUE(server_->waitForErr("config reloaded"));
  EXPECT_EQ(get(port, "/").body, "<p>new build</p>");

  // A folder that is gone: the reload is refused and the last build keeps serving.
  fs::rename(web_, top_ / "moved");
  server_->signal(SIGHUP);
  // waitForErr searches stderr from its beginning, where the first "config reloaded" still stands;
  // this wait works because the refusal has a text of its own.
  ASSERT_TRUE(server_->waitForErr("config reload refused, the old config stays: web folder"));
  EXPECT_EQ(get(port, "/").body, "<p>new build</p>");
  fs::rename(top_ / "moved", web_);
}

TEST_F(WebServer, RefusesToStartWithoutAFolder) {
  // Two ways of not being a folder: a path that does not exist and one that is a regular file.
  for (const fs::path& bad : {top_ / "nowhere", top_ / "secret.txt"}) {
    ServerProcess server({"--listen", "127.0.0.1:0", "--web", bad.string()});
    // waitExit also joins the reader threads, so err() on the next line holds everything the
    // server wrote.
    EXPECT_EQ(server.waitExit(), 2);
    EXPECT_NE(server.err().find("web folder " + bad.string()), std::string::npos) << server.err();
  }
}

TEST_F(WebServer, ListensOnEveryInterface) {
  server_ = std::make_unique<ServerProcess>(
      std::vector<std::string>{"--listen", "0.0.0.0:0", "--web", web_.string()});
  // waitListening cannot be used, as it fails on any host but 127.0.0.1. Waiting for the newline
  // makes sure the first line is complete before it is taken apart.
  ASSERT_TRUE(server_->waitFor("\n"));
  const std::string first = server_->out().substr(0, server_->out().find('\n'));
  const std::string prefix = "listening on http://0.0.0.0:";
  ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
  const int port = std::atoi(first.c_str() + prefix.size());
  ASSERT_GT(port, 0);
  EXPECT_EQ(get(port, "/").status, 200);  // reached through loopback, one of every interface
  EXPECT_TRUE(server_->waitForErr("public_url is not set"));
}

// A phone on a slow network takes a big file for longer than the write timeout: the deadline
// grows with the body, so the file arrives whole. In process, with a short write timeout.
TEST_F(WebFolder, BigFileReachesASlowReaderWhole) {
  const std::string big(8u << 20, 'p');
  writeFile(web_ / "big.0123abcd.data", big);
  nekoserver::ServerLimits limits;
  limits.writeTimeout = Millis(200);
  // A keep-alive connection's next read must not time out (and close it) under the write.
  limits.readTimeout = Millis(200);
  // Comes after the file is written, because configWithSite loads the folder here.
  InProcess in(configWithSite(), limits);
  ASSERT_NE(in.sink.get(), nullptr);
  {
    nekoserver::HttpServer& server = in.server;
    const nekoserver::Result<void> listening = server.listen("127.0.0.1", 0);
    ASSERT_TRUE(listening) << listening.error();
    const std::string url = server.listenUrl();
    // The port follows the last colon of the URL; atoi stops at the first character that is not a
    // digit.
    const int port = std::atoi(url.c_str() + url.rfind(':') + 1);
    server.start();

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int window = 16 * 1024;
    // A small receive buffer keeps the unread bytes on the server's side, so its writes really
    // have to wait. It is set before connect because the window is agreed on while connecting,
    // which is why this test does not use Connection.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    const timeval patience{10, 0};  // a server that stalls fails the test, not the suite
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string req = "GET /big.0123abcd.data HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(send(fd, req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
    // At 8 MB/s: a second for the file, five times the write timeout.
    std::string got;
    char buf[64 * 1024];
    const auto began = std::chrono::steady_clock::now();
    // The 4096 leaves room for the answer's head. The request does not ask to close, so after the
    // body the loop waits in recv until the server closes the connection or the ten seconds are
    // over.
    while (got.size() < big.size() + 4096) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      // 8000 bytes per millisecond, counted from the start rather than from the last read, so
      // delays do not add up: 8388608 bytes take about 1048 ms.
      std::this_thread::sleep_until(began + Millis(got.size() / 8000));
    }
    close(fd);
    server.stop();
    server.wait();
    const Reply r = parseReply(got);
    EXPECT_EQ(r.status, 200);
    // Checked apart from the contents, so that a file cut short shows how many bytes came.
    EXPECT_EQ(r.body.size(), big.size());
    EXPECT_TRUE(r.body == big);
  }
}

// A client that stops reading in the middle of a big file holds its connection only until the
// stop's grace ends: then it is cut and the stop completes (the file's long write deadline
// keeps nothing alive).
TEST_F(WebFolder, AReaderStuckInABigFileIsCutAtTheStop) {
  // 32 MiB, so that plenty is left to send once the client stops reading.
  writeFile(web_ / "big.0123abcd.data", std::string(32u << 20, 'q'));
  nekoserver::ServerLimits limits;
  limits.stopGrace = Millis(100);
  InProcess in(configWithSite(), limits);
  ASSERT_NE(in.sink.get(), nullptr);
  {
    nekoserver::HttpServer& server = in.server;
    const nekoserver::Result<void> listening = server.listen("127.0.0.1", 0);
    ASSERT_TRUE(listening) << listening.error();
    const std::string url = server.listenUrl();
    server.start();
    Connection c(std::atoi(url.c_str() + url.rfind(':') + 1));
    ASSERT_TRUE(c.connected());
    c.send("GET /big.0123abcd.data HTTP/1.1\r\nHost: x\r\n\r\n");
    // Returns once the head is in; the same read may have taken some of the body with it, but c is
    // not read again.
    ASSERT_TRUE(c.readUntil("\r\n\r\n").has_value());
    // Nothing more is read: the server's side fills and waits.
    std::this_thread::sleep_for(Millis(100));
    const auto stopped = std::chrono::steady_clock::now();
    server.stop();
    server.wait();
    // Ten seconds is a loose bound beside the grace of 100 ms, so a busy machine does not fail the
    // test. c stays open until the block ends, after wait(), so the server has to do the cutting.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(10));
  }
}

}  // namespace
