// The headless platform: a view of the asked size without a window, the services set up
// for a reproducible run, fixed 1/60-s frames, and the JSON-lines driver.
#include "engine/platform/headless.h"

#include <csignal>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/view.h"
#include "engine/driver/driver_host.h"
#include "engine/driver/driver_session.h"
#include "engine/driver/frames.h"
#include "engine/driver/setup.h"
#include "engine/platform/headless/offscreen.h"
#include "engine/platform/sdl/backends.h"
#include "engine/services/audio.h"
#include "engine/services/clock.h"
#include "engine/services/events.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "engine/services/java_bridge.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/store.h"

namespace engine {

Status launchHeadless(Application& app, const LaunchOptions& options) {
  Director& d = Director::getInstance();
  if (Status claimed = claimDataFolder(options, "headless"); !claimed) return claimed;
  d.recorder().setLimit(options.eventLimit);
  d.recorder().silence(options.eventsOff);
  d.setJumping(!options.everyFrame);
  if (options.recordEvents) d.recorder().enable(true);

  installSdlBackends();
  // 960 pixels across for the 480-point design width: the visible height in points is half
  // the frame's pixel height.
  d.setView(View::create("", Size(960, 2 * options.height)));

  if (Status prepared = prepareServices(options, "headless"); !prepared) return prepared;

  d.setAudio(makeRecordingAudio());
  d.setJavaBridge(makeHeadlessJavaBridge(options.javaHost));
  // Frames are drawn only for screen captures, so game time runs as fast as ever.
  d.adoptRenderer(std::make_unique<OffscreenRenderer>());
  d.setDrawOnDemand(true);

  app.applicationDidFinishLaunching();
  return {};
}

namespace {

// One line of input into `line`, at most `max` bytes of it: a longer one is read to its end
// and dropped (`tooLong`), so no line costs more memory than the bound. False at the end of
// input with nothing read.
bool readLine(std::istream& in, std::string& line, size_t max, bool& tooLong) {
  line.clear();
  tooLong = false;
  bool any = false;
  std::streambuf* buf = in.rdbuf();
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return any;
    }
    any = true;
    if (c == '\n') return true;
    if (tooLong) continue;
    if (line.size() >= max) {
      tooLong = true;
      line.clear();
      line.shrink_to_fit();
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace

int runDriver(Application& app, DriverHost& host, std::istream& in, std::ostream& out) {
  Director::getInstance().recorder().enable(true);
  // A reader that goes away ends the run like the end of input (the save is kept), instead
  // of killing the process at its next answer.
  std::signal(SIGPIPE, SIG_IGN);
  headless::DriverSession session(app, host);
  session.noteScene();
  std::string line;
  bool tooLong = false;
  while (readLine(in, line, headless::kMaxLineBytes, tooLong)) {
    if (!tooLong && line.find_first_not_of(" \t\r\n") == std::string::npos) continue;  // blank
    const nlohmann::ordered_json answer =
        tooLong ? headless::DriverSession::lineTooLong() : session.handleLine(line);
    // Texts the game made (a label, a saved value) may hold bytes that are not UTF-8; they
    // are answered with U+FFFD in their place rather than breaking the line.
    out << answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n'
        << std::flush;
    if (session.quitRequested()) return 0;
    if (!out) {
      logLine("driver", "the answer channel is closed; ending as at the end of input");
      return 0;
    }
  }
  return 0;
}

uint64_t runFor(double seconds) {
  Director& d = Director::getInstance();
  const uint64_t frames = headless::framesFor(seconds).value_or(0);
  // An answer arrives at the start of the frame after the one that sent its request.
  return d.advance(frames, headless::kFrameSeconds, [&d] {
    if (!d.http().isHeld()) d.http().waitIdle();
  });
}

}  // namespace engine
