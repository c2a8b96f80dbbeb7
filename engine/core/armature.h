#pragma once
// Skeletal animations. Description files (".ExportJson", our own JSON format, see
// docs/armature-format.md) are registered once; armatures are created by name and play
// movements by name. Events: Complete when a non-looping movement ends, LoopComplete at the
// end of every loop; there is no start event. Unknown names are logged and never crash.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine {

struct ArmatureData;
struct MovementData;

// A movement played once ends with Complete; a looping one raises LoopComplete each round.
enum class MovementEventType { Complete, LoopComplete };

class Armature : public Node {
 public:
  using MovementEventCallback =
      std::function<void(Armature*, MovementEventType, const std::string& movementId)>;

  // An unknown name is logged and gives an empty armature (size 0) that plays nothing.
  static std::unique_ptr<Armature> create(const std::string& name);
  Armature();
  ~Armature() override;
  NodeType type() const override { return NodeType::Armature; }

  const std::string& getArmatureName() const { return name_; }
  // Plays a movement. loop -1 means the movement's own setting; 0 plays once, 1 loops.
  void play(const std::string& movement, int loop = -1);
  const std::string& getCurrentMovementID() const { return movement_; }
  // The description of the current movement (nullptr before any plays).
  const MovementData* getCurrentMovement() const { return movementData_; }
  bool isPlaying() const { return playing_; }
  void setMovementEventCallback(MovementEventCallback cb);

  // Seconds into the current round of the movement at the moment `at` (for a renderer).
  double getMovementTime(double at) const;
  // Seconds since the current movement began at the moment `at`, across rounds (a finished
  // movement holds its end): the time of the tracks that run once.
  double getMovementElapsed(double at) const;
  // The description (nullptr for an unknown armature).
  const ArmatureData* getArmatureData() const { return data_; }

  void onEnter() override;
  void onExit() override;
  // Engine internals: advanced by the director while it plays.
  void advanceTo(double until);
  // The moment of the next movement event while it plays: the end of the current round
  // (minus infinity for a movement of no length, which ends at once); infinity otherwise.
  double nextEventTime() const;
  // The moment of the next event that anyone sees: the rounds of a loop with no callback
  // change nothing outside, so none of them is due (infinity).
  double nextDueTime() const;

 private:
  std::string name_;
  std::string movement_;
  std::string eventMovement_;  // the movement an event callback is told of
  const ArmatureData* data_ = nullptr;
  const MovementData* movementData_ = nullptr;
  double movementStart_ = 0;
  double movementDuration_ = 0;
  double pausedAt_ = 0;
  uint64_t rounds_ = 0;  // rounds finished since the movement started
  bool loop_ = false;
  bool playing_ = false;
  bool registered_ = false;  // in the director's list of playing armatures
  MovementEventCallback onMovement_;
  uint64_t callbackSets_ = 0;  // counts the settings, so one made inside the callback stays
};

// Registry of armature descriptions (one per process, held by the director).
class ArmatureLibrary {
 public:
  ArmatureLibrary();
  ~ArmatureLibrary();
  ArmatureLibrary(const ArmatureLibrary&) = delete;
  ArmatureLibrary& operator=(const ArmatureLibrary&) = delete;

  // Loads and registers the armatures of a description file; a file already registered is
  // not loaded twice. Returns false (and logs) when the file is missing or malformed.
  bool addFile(const std::string& path);
  bool hasArmature(const std::string& name) const;
  // The description of a registered armature, or nullptr.
  const ArmatureData* find(const std::string& name) const;
  // Description files read so far (each once).
  size_t fileLoads() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
