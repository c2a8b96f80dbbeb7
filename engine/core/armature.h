#pragma once
// Skeletal animations. Description files (".ExportJson", our own JSON format, see
// docs/armature-format.md) are registered once; armatures are created by name and play
// movements by name. Events: Complete when a non-looping movement ends, LoopComplete at the
// end of every loop; there is no start event. Unknown names are logged and never crash.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine {

enum class MovementEventType { Start, Complete, LoopComplete };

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
  // Plays a movement. durationTo and loop of -1 mean the movement's own settings;
  // loop 0 plays once, loop 1 loops.
  void play(const std::string& movement, int durationTo = -1, int loop = -1);
  const std::string& getCurrentMovementID() const { return movement_; }
  bool isPlaying() const { return playing_; }
  void setMovementEventCallback(MovementEventCallback cb) { onMovement_ = std::move(cb); }

  // Engine internals: advanced by the director while it plays.
  void advanceTo(double until);

 private:
  std::string name_;
  std::string movement_;
  const void* data_ = nullptr;      // armature description
  const void* movementData_ = nullptr;
  double movementStart_ = 0;
  double movementDuration_ = 0;
  bool loop_ = false;
  bool playing_ = false;
  MovementEventCallback onMovement_;
};

// Registry of armature descriptions (one per process, held by the director).
class ArmatureLibrary {
 public:
  // Loads and registers the armatures of a description file; a file already registered is
  // not loaded twice. Returns false (and logs) when the file is missing or malformed.
  bool addFile(const std::string& path);
  bool hasArmature(const std::string& name) const;
};

}  // namespace engine
