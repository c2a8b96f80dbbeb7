// nekoyashiki-server: the game server. Answers the game's requests (release count, banner,
// tweet links, review flag, date) from a JSON config; see server/README.md.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/access_log.h"
#include "server/answers.h"
#include "server/config.h"
#include "server/http_server.h"
#include "server/local_addresses.h"
#include "server/static_files.h"

namespace {

constexpr const char* kHelp =
    "usage: nekoyashiki-server [--config FILE] [--listen HOST:PORT] [--clock \"YYYYMMDD|HHMMSS\"]\n"
    "                          [--threads N] [--max-connections N] [--web DIR]\n"
    "\n"
    "  --config FILE        the JSON config (default: " NEKO_SERVER_DEFAULT_CONFIG
    ")\n"
    "  --listen HOST:PORT   address to listen on (default 127.0.0.1:8080; port 0 takes a free\n"
    "                       port; an IPv6 host goes in brackets: [::1]:8080)\n"
    "  --clock STAMP        answer this date and time for ever (tests, demos); default: the\n"
    "                       system clock at the config's utc_offset\n"
    "  --threads N          threads serving connections (default: the CPU count, at most 16)\n"
    "  --max-connections N  open connections at most; more are closed at once (default 10000)\n"
    "  --web DIR            also serve this folder (the game's browser build) at /; the game's\n"
    "                       answers keep their paths. Read into memory at start and at SIGHUP\n"
    "                       (see server/README.md for the file names and caching)\n"
    "  --help               this text\n"
    "\n"
    "The first line on stdout is \"listening on http://HOST:PORT/\"; then one access-log line per\n"
    "request. SIGHUP reloads the config (a bad one is refused and the old one stays); SIGTERM or\n"
    "SIGINT stops accepting, answers the requests in flight and exits 0.\n";

struct Options {
  std::string config = NEKO_SERVER_DEFAULT_CONFIG;
  std::string host = "127.0.0.1";
  unsigned short port = 8080;
  std::optional<std::string> clock;
  int threads = 0;
  int maxConnections = 10000;
  std::optional<std::string> web;
  bool help = false;
};

bool digitsOnly(const std::string& s, size_t maxDigits) {
  if (s.empty() || s.size() > maxDigits) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool parseListen(const std::string& text, Options& o) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (!digitsOnly(port, 5) || std::stoi(port) > 65535) return false;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return false;  // an IPv6 address without brackets
  }
  if (host == "localhost") host = "127.0.0.1";
  if (host.empty()) return false;
  o.host = host;
  o.port = static_cast<unsigned short>(std::stoi(port));
  return true;
}

// Reads the command line; on a bad one prints the reason and returns nullopt.
std::optional<Options> parseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    std::optional<std::string> value;
    const size_t eq = flag.find('=');
    if (flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    if (flag == "--help" || flag == "-h") {
      o.help = true;
      continue;
    }
    const bool takesValue = flag == "--config" || flag == "--listen" || flag == "--clock" ||
                            flag == "--threads" || flag == "--max-connections" || flag == "--web";
    if (!takesValue) {
      std::fprintf(stderr, "nekoyashiki-server: unknown option \"%s\" (see --help)\n", argv[i]);
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "nekoyashiki-server: %s needs a value\n", flag.c_str());
        return std::nullopt;
      }
      value = argv[++i];
    }
    bool ok = true;
    if (flag == "--config") {
      ok = !value->empty();
      o.config = *value;
    } else if (flag == "--web") {
      ok = !value->empty();
      o.web = *value;
    } else if (flag == "--listen") {
      ok = parseListen(*value, o);
    } else if (flag == "--clock") {
      ok = nekoserver::DateClock::validStamp(*value);
      o.clock = *value;
    } else if (flag == "--threads") {
      ok = digitsOnly(*value, 3) && std::stoi(*value) >= 1 && std::stoi(*value) <= 256;
      if (ok) o.threads = std::stoi(*value);
    } else if (flag == "--max-connections") {
      ok = digitsOnly(*value, 7) && std::stoi(*value) >= 1;
      if (ok) o.maxConnections = std::stoi(*value);
    }
    if (!ok) {
      std::fprintf(stderr, "nekoyashiki-server: bad value for %s: \"%s\"%s\n", flag.c_str(),
                   value->c_str(),
                   flag == "--listen"  ? " (HOST:PORT, e.g. 127.0.0.1:8080)"
                   : flag == "--clock" ? " (a real date and time written YYYYMMDD|HHMMSS)"
                                       : "");
      return std::nullopt;
    }
  }
  return o;
}

// Every open connection is a descriptor: take what the system allows.
void raiseDescriptorLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

int descriptorLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return 1 << 20;
  return static_cast<int>(std::min<rlim_t>(lim.rlim_cur, 1 << 20));
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = parseArgs(argc, argv);
  if (!options) return 2;
  if (options->help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  std::string error;
  std::vector<std::string> notes;
  std::shared_ptr<const nekoserver::Config> config =
      nekoserver::loadConfigAndWeb(options->config, options->web, error, notes);
  if (!config) {
    std::fprintf(stderr, "nekoyashiki-server: %s\n", error.c_str());
    return 2;
  }

  // Signals are taken by this thread with sigwait, never in a handler: block them before any
  // other thread starts, so every thread inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGHUP);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a closed stdout or socket is an error code, not a death
  raiseDescriptorLimit();

  nekoserver::ServerLimits limits;
  const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
  limits.threads = options->threads > 0 ? options->threads : static_cast<int>(std::min(cpus, 16u));
  // Keep descriptors for the log, the config reload and the listening socket.
  limits.maxConnections = std::min(options->maxConnections, descriptorLimit() - 32);

  nekoserver::AccessLog log(stdout);
  nekoserver::ConfigStore configs(config);
  nekoserver::DateClock clock =
      options->clock ? nekoserver::DateClock(*options->clock) : nekoserver::DateClock();
  nekoserver::HttpServer server(configs, log, clock, limits);
  if (!server.listen(options->host, options->port, error)) {
    std::fprintf(stderr, "nekoyashiki-server: %s\n", error.c_str());
    return 1;
  }
  log.raw("listening on " + server.listenUrl());
  server.start();
  log.message("serving " + options->config + " with " + std::to_string(limits.threads) +
              " threads, at most " + std::to_string(limits.maxConnections) + " connections" +
              nekoserver::webSummary(*config));
  for (const std::string& note : notes) log.message(note);
  if (nekoserver::allInterfaces(options->host)) {
    nekoserver::logNetworkUrls(log, server.listenUrl(), options->host == "::", *config);
  }

  for (;;) {
    int sig = 0;
    if (sigwait(&signals, &sig) != 0) continue;
    if (sig == SIGHUP) {
      notes.clear();
      std::shared_ptr<const nekoserver::Config> next =
          nekoserver::loadConfigAndWeb(options->config, options->web, error, notes);
      if (next) {
        const std::string summary = nekoserver::webSummary(*next);
        configs.set(std::move(next));
        log.message("config reloaded from " + options->config + summary);
        for (const std::string& note : notes) log.message(note);
      } else {
        log.message("config reload refused, the old config stays: " + error);
      }
      continue;
    }
    log.message(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT") +
                ": no new connections, answering the requests in flight");
    server.stop();
    server.wait();
    log.message("stopped");
    return 0;
  }
}
