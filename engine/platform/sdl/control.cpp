#include "engine/platform/sdl/control.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "engine/services/log.h"

namespace engine {

namespace {
// A line longer than this is cut off (the rest is read as lines of their own).
constexpr size_t kMaxLine = 1 << 20;
}  // namespace

ControlReader::ControlReader() = default;

ControlReader::~ControlReader() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // Lines that were never taken off the queue.
  if (type_ != 0 && SDL_WasInit(SDL_INIT_EVENTS) != 0) {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, type_, type_) > 0)
      delete static_cast<std::string*>(e.user.data1);
  }
}

bool ControlReader::start(int fd) {
  const Uint32 type = SDL_RegisterEvents(1);
  if (type == static_cast<Uint32>(-1)) {
    logLine("control", std::string("cannot take remote control: ") + SDL_GetError());
    return false;
  }
  type_ = type;
  thread_ = std::thread([this, fd] { run(fd); });
  return true;
}

void ControlReader::post(std::string* line) {
  SDL_Event e{};
  e.type = type_;
  e.user.data1 = line;
  // A full queue empties as the window runs; give up only when asked to stop.
  while (SDL_PushEvent(&e) < 0) {
    if (stop_) {
      delete line;
      return;
    }
    SDL_Delay(5);
  }
}

void ControlReader::run(int fd) {
  std::string pending;
  char buffer[4096];
  while (!stop_) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // end of input
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n' || pending.size() >= kMaxLine) {
        post(new std::string(std::move(pending)));
        pending.clear();
        if (buffer[i] == '\n') continue;
      }
      pending += buffer[i];
    }
  }
  if (stop_) return;
  if (!pending.empty()) post(new std::string(std::move(pending)));
  post(nullptr);
}

}  // namespace engine
