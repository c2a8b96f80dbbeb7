#pragma once
// Armature descriptions as read from our ".ExportJson" files (docs/armature-format.md).
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.h"

namespace engine {

// A bone's look at one moment. Offsets in points from the armature's centre, rotation in
// degrees clockwise, opacity 0-255.
struct BonePose {
  float x = 0;
  float y = 0;
  float rotation = 0;
  float scaleX = 1;
  float scaleY = 1;
  float opacity = 255;
};

struct KeyFrame {
  double t = 0;  // seconds from the start of the round
  BonePose pose;
};

struct BoneData {
  std::string name;
  std::string image;
  int z = 0;
};

struct MovementData {
  std::string name;
  double duration = 0;  // seconds for one round
  bool loop = false;
  // Key frames by bone name, sorted by time; every field filled in.
  std::map<std::string, std::vector<KeyFrame>> tracks;
  // The same tracks by bone index of the armature (empty: the bone has none), so that drawing
  // a frame looks nothing up by name. Filled when the file is read.
  std::vector<std::vector<KeyFrame>> boneTracks;
  // Bones whose tracks run once from the start of the movement and then hold their last key
  // frame, while the others start again every round (a flash when the movement begins).
  std::set<std::string> once;
  // The same by bone index (1: runs once), filled with boneTracks.
  std::vector<char> boneOnce;
  // The time a bone's track is sampled at: seconds since the movement began for a bone that
  // runs once, else seconds into the round.
  double trackTime(size_t bone, double roundTime, double elapsed) const {
    return bone < boneOnce.size() && boneOnce[bone] != 0 ? elapsed : roundTime;
  }
};

struct ArmatureData {
  std::string name;
  Size size;
  std::vector<BoneData> bones;
  std::vector<MovementData> movements;
  // Bone indices in drawing order (by z, ties in file order). Filled when the file is read.
  std::vector<size_t> drawOrder;
  const MovementData* findMovement(const std::string& name) const;
};

// The pose of a track at time t of a round: linear between key frames, held before the first
// and after the last. A bone without key frames has the default pose.
BonePose sampleTrack(const std::vector<KeyFrame>& frames, double t);

// Reads a description file. Nothing (with a log line naming `source`) when the text is not a
// description; single malformed armatures or movements are skipped with a log line.
std::optional<std::vector<ArmatureData>> parseArmatureFile(std::string_view text,
                                                           const std::string& source);

}  // namespace engine
