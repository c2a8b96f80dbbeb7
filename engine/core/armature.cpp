#include "engine/core/armature.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/core/action.h"
#include "engine/core/armature_data.h"
#include "engine/core/director.h"
#include "engine/core/director_internal.h"
#include "engine/services/files.h"
#include "engine/services/log.h"

namespace engine {

// --- library ------------------------------------------------------------------

struct ArmatureLibrary::Impl {
  std::set<std::string> files;  // full paths already read
  std::map<std::string, std::unique_ptr<ArmatureData>> byName;
  size_t loads = 0;
};

ArmatureLibrary::ArmatureLibrary() : impl_(std::make_unique<Impl>()) {}
ArmatureLibrary::~ArmatureLibrary() = default;

bool ArmatureLibrary::addFile(const std::string& path) {
  FileUtils& files = Director::getInstance().files();
  const std::string full = files.fullPathForFilename(path);
  if (full.empty()) {
    logLine("Armature", "description file not found: " + path);
    return false;
  }
  if (impl_->files.count(full) > 0) return true;
  const auto bytes = files.readFile(path);  // resolved like `full` (search paths may be relative)
  if (!bytes) {
    logLine("Armature", "cannot read description file " + path);
    return false;
  }
  ++impl_->loads;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  auto parsed = parseArmatureFile(text, path);
  if (!parsed) return false;
  impl_->files.insert(full);
  for (ArmatureData& a : *parsed) {
    if (impl_->byName.count(a.name) > 0) {
      logLine("Armature", path + ": armature " + a.name + " is already registered; the first kept");
      continue;
    }
    std::string name = a.name;
    impl_->byName.emplace(std::move(name), std::make_unique<ArmatureData>(std::move(a)));
  }
  return true;
}

bool ArmatureLibrary::hasArmature(const std::string& name) const {
  return impl_->byName.count(name) > 0;
}

const ArmatureData* ArmatureLibrary::find(const std::string& name) const {
  auto it = impl_->byName.find(name);
  return it == impl_->byName.end() ? nullptr : it->second.get();
}

size_t ArmatureLibrary::fileLoads() const { return impl_->loads; }

// --- armature -------------------------------------------------------------------

namespace {
constexpr size_t kNameRoom = 31;
}  // namespace

std::unique_ptr<Armature> Armature::create(const std::string& name) {
  auto a = std::make_unique<Armature>();
  a->name_ = name;
  a->data_ = Director::getInstance().armatures().find(name);
  if (a->data_ == nullptr) {
    logLine("Armature", "unknown armature: " + name);
  } else {
    a->setContentSize(a->data_->size);
  }
  return a;
}

Armature::Armature() {
  setDefaultAnchor({0.5f, 0.5f});
  // Room for the usual movement names, so that playing one later does not grow the texts.
  movement_.reserve(kNameRoom);
  eventMovement_.reserve(kNameRoom);
}

Armature::~Armature() {
  if (registered_) DirectorInternal::unregisterArmature(this);
}

void Armature::play(const std::string& movement, int loop) {
  if (data_ == nullptr) {
    logLine("Armature", "cannot play " + movement + ": armature " + name_ + " is unknown");
    return;
  }
  const MovementData* m = data_->findMovement(movement);
  if (m == nullptr) {
    logLine("Armature", "armature " + name_ + " has no movement " + movement);
    return;
  }
  Director& d = Director::getInstance();
  movement_ = movement;
  movementData_ = m;
  movementDuration_ = m->duration;
  loop_ = loop < 0 ? m->loop : loop > 0;
  movementStart_ = d.now();
  pausedAt_ = movementStart_;
  rounds_ = 0;
  playing_ = true;
  if (isRunning() && !registered_) {
    registered_ = true;
    DirectorInternal::registerPlayingArmature(this);
  } else if (registered_) {
    DirectorInternal::armatureTimingChanged(this);
  }
}

void Armature::setMovementEventCallback(MovementEventCallback cb) {
  // The rounds a silent loop finished by the end of the last frame have passed unheard;
  // the new callback hears the next ones only.
  const bool wasSilent = !onMovement_;
  onMovement_ = std::move(cb);
  ++callbackSets_;
  if (wasSilent && onMovement_ && playing_ && loop_ && movementDuration_ > kTimeEpsilon) {
    const double last = Director::getInstance().getGameTime();
    while (movementStart_ + static_cast<double>(rounds_ + 1) * movementDuration_ <=
           last + kTimeEpsilon) {
      ++rounds_;
    }
    if (registered_) DirectorInternal::armatureTimingChanged(this);
  }
}

double Armature::nextDueTime() const {
  if (playing_ && loop_ && !onMovement_) return std::numeric_limits<double>::infinity();
  return nextEventTime();
}

double Armature::nextEventTime() const {
  if (!playing_) return std::numeric_limits<double>::infinity();
  if (movementDuration_ > kTimeEpsilon) {
    return movementStart_ + static_cast<double>(rounds_ + 1) * movementDuration_;
  }
  return -std::numeric_limits<double>::infinity();
}

double Armature::getMovementTime(double at) const {
  if (movementData_ == nullptr) return 0;
  const double t = at - movementStart_;
  if (!playing_) return movementDuration_;  // a finished movement holds its last frame
  if (t <= 0 || movementDuration_ <= 0) return 0;
  return loop_ ? std::fmod(t, movementDuration_) : std::min(t, movementDuration_);
}

double Armature::getMovementElapsed(double at) const {
  if (movementData_ == nullptr) return 0;
  if (!playing_) return movementDuration_;
  const double t = at - movementStart_;
  if (t <= 0) return 0;
  return loop_ ? t : std::min(t, movementDuration_);
}

void Armature::onEnter() {
  Node::onEnter();
  if (!playing_) return;
  Director& d = Director::getInstance();
  movementStart_ += d.now() - pausedAt_;  // the movement waited while outside the scene
  if (!registered_) {
    registered_ = true;
    DirectorInternal::registerPlayingArmature(this);
  }
}

void Armature::onExit() {
  Node::onExit();
  Director& d = Director::getInstance();
  pausedAt_ = d.now();
  if (registered_) {
    registered_ = false;
    DirectorInternal::unregisterArmature(this);
  }
}

void Armature::advanceTo(double until) {
  bool firedEmpty = false;
  if (playing_ && loop_ && !onMovement_ && movementDuration_ > kTimeEpsilon && isRunning()) {
    // A silent loop: count its finished rounds at once, from the nearest whole number.
    const double est = std::floor((until - movementStart_) / movementDuration_);
    if (est > static_cast<double>(rounds_) + 2 && est < 1e15) {
      rounds_ = static_cast<uint64_t>(est) - 2;
    }
  }
  while (playing_ && isRunning()) {
    double boundary = 0;
    if (movementDuration_ > kTimeEpsilon) {
      // Rounds end at exact multiples of the duration from the start, not accumulated.
      boundary = movementStart_ + static_cast<double>(rounds_ + 1) * movementDuration_;
      if (boundary > until + kTimeEpsilon) break;
    } else {
      // A movement of no length ends at once; looping, it ends once per frame.
      if (firedEmpty) break;
      firedEmpty = loop_;
      boundary = rounds_ == 0 ? movementStart_ : until;
    }
    ++rounds_;
    const MovementEventType type =
        loop_ ? MovementEventType::LoopComplete : MovementEventType::Complete;
    if (!loop_) playing_ = false;  // it holds its last frame
    DirectorInternal::setNow(boundary);
    if (onMovement_) {
      // The callback may set another callback, or none: keep this one alive while it runs,
      // and put it back only when it set nothing.
      MovementEventCallback cb = std::move(onMovement_);
      onMovement_ = nullptr;
      const uint64_t sets = callbackSets_;
      // A copy, as the callback may play another movement; its buffer is kept for the next.
      eventMovement_ = movement_;
      cb(this, type, eventMovement_);
      if (callbackSets_ == sets) onMovement_ = std::move(cb);
    }
  }
  if (!playing_ && registered_) {
    registered_ = false;
    DirectorInternal::unregisterArmature(this);
  }
}

}  // namespace engine
