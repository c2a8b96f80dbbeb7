#include "engine/driver/setup.h"

#include <csignal>
#include <filesystem>
#include <system_error>

#include "engine/core/director.h"
#include "engine/services/clock.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/store.h"

namespace engine {

Status claimDataFolder(const LaunchOptions& options, const std::string& logTag) {
  FileUtils& files = Director::getInstance().files();
  files.setAppFolder(options.appName);
  if (!options.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec)
      logLine(logTag, "cannot create the data folder " + options.dataDir + ": " + ec.message());
    files.setWritablePath(options.dataDir);
  }
  // Two games on one folder would both write the same save, the last writer winning key by
  // key: the second one does not start.
  return files.claimWritablePath();
}

Status prepareServices(const LaunchOptions& options, const std::string& logTag) {
  // A file-size limit (ulimit -f) would kill the process at the write that passes it; a
  // write that fails (EFBIG) is what the save and every file written already handle, as a
  // full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  Director& d = Director::getInstance();
  FileUtils& files = d.files();
  if (Status claimed = claimDataFolder(options, logTag); !claimed) return claimed;
  if (!options.assetDir.empty()) {
    files.addSearchPath(options.assetDir);
  } else {
    logLine(logTag, "no asset folder given: images, fonts and sounds will not be found");
  }
  const std::string writable = files.getWritablePath();
  if (!d.store().open(writable + "save.sqlite")) {
    logLine(logTag, "progress will not be saved in " + writable);
  }

  HttpClient& http = d.http();
  http.setConnectTimeout(5);
  http.setTimeout(options.httpTimeout);
  http.setCookieFile(writable + "cookies.txt");
  http.setUserAgent(options.appName);

  if (options.seed) d.random().seed(*options.seed);
  if (options.clock) d.clock().set(*options.clock);
  return {};
}

}  // namespace engine
