/*
 * Turns the JSON text of an armature description into ArmatureData records and samples their bone
 * tracks. Parsing runs downwards from the document to its armatures, movements and key frames, and
 * a fault costs only the level that can stand alone: a bad key frame loses its movement, a bad
 * size or name its armature, a bad header the whole document. Once an armature's bones and
 * movements are read, name lookups are resolved into lists indexed by bone. Sampling relies on the
 * time order that parsing gives each track.
 */
#include "engine/core/armature_data.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/services/log.h"
#include "engine/services/result.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr const char* kFormat = "nekoyashiki-armature";
constexpr int kVersion = 1;

void warn(const std::string& source, const std::string& text) {
  logLine("Armature", source + ": " + text);
}

// A finite number member, or the fallback when absent. False when present but not a number.
bool number(const json& obj, const char* key, double& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_number()) return false;
  const double v = it->get<double>();
  if (!std::isfinite(v)) return false;
  // Written only after every check, so an absent or rejected member leaves the caller's value as
  // it was.
  out = v;
  return true;
}

bool numberF(const json& obj, const char* key, float& out) {
  double d = out;
  if (!number(obj, key, d)) return false;
  out = static_cast<float>(d);
  return true;
}

// A missing member and one of another type both give an empty string, so callers that need a name
// test for empty.
std::string text(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Result<std::vector<KeyFrame>> readTrack(const json& frames) {
  std::vector<KeyFrame> out;
  if (!frames.is_array()) {
    return Failure{"key frames are not a list"};
  }
  BonePose pose;  // omitted fields keep the previous key frame's value
  for (const json& f : frames) {
    if (!f.is_object()) {
      return Failure{"a key frame is not an object"};
    }
    KeyFrame k;
    if (!number(f, "t", k.t) || k.t < 0) {
      return Failure{"a key frame has no valid time"};
    }
    if (!numberF(f, "x", pose.x) || !numberF(f, "y", pose.y) ||
        !numberF(f, "rotation", pose.rotation) || !numberF(f, "scaleX", pose.scaleX) ||
        !numberF(f, "scaleY", pose.scaleY) || !numberF(f, "opacity", pose.opacity)) {
      return Failure{"a key frame field is not a number"};
    }
    // The clamp acts on the carried pose, so later frames inherit the clamped value: after an
    // opacity of 300, a frame that omits it gets 255.
    pose.opacity = std::clamp(pose.opacity, 0.0f, 255.0f);
    k.pose = pose;
    out.push_back(k);
  }
  // Values were carried over in file order, before this sort, so a frame listed later but timed
  // earlier still inherits from the one listed above it. Frames with equal times keep their file
  // order, which allows a jump: with two frames at t = 1, the pose moves towards the first and
  // switches to the second at 1.
  std::stable_sort(out.begin(), out.end(),
                   [](const KeyFrame& a, const KeyFrame& b) { return a.t < b.t; });
  return out;
}

Result<MovementData> readMovement(const json& m) {
  MovementData out;
  if (!m.is_object()) {
    return Failure{"a movement is not an object"};
  }
  out.name = text(m, "name");
  if (out.name.empty()) {
    return Failure{"a movement has no name"};
  }
  // Zero is accepted: Armature ends a movement of no length at once.
  if (!number(m, "duration", out.duration) || out.duration < 0) {
    return Failure{"movement " + out.name + " has no valid duration"};
  }
  if (auto it = m.find("loop"); it != m.end()) {
    if (!it->is_boolean()) {
      return Failure{"movement " + out.name + ": loop is not true or false"};
    }
    out.loop = it->get<bool>();
  }
  if (auto it = m.find("tracks"); it != m.end()) {
    if (!it->is_object()) {
      return Failure{"movement " + out.name + ": tracks are not an object"};
    }
    for (auto& [bone, frames] : it->items()) {
      Result<std::vector<KeyFrame>> track = readTrack(frames);
      // One bad track fails the whole movement; the bone's name is added here and the armature's
      // by readArmature, so the log line tells the full place.
      if (!track) return Failure{"movement " + out.name + ", bone " + bone + ": " + track.why()};
      out.tracks[bone] = std::move(track).value();
    }
  }
  if (auto it = m.find("once"); it != m.end()) {
    if (!it->is_array()) {
      return Failure{"movement " + out.name + ": once is not a list of bone names"};
    }
    for (const json& bone : *it) {
      if (!bone.is_string()) {
        return Failure{"movement " + out.name + ": once is not a list of bone names"};
      }
      out.once.insert(bone.get<std::string>());
    }
  }
  return out;
}

bool readArmature(const json& a, ArmatureData& out, const std::string& source) {
  if (!a.is_object()) {
    warn(source, "an armature entry is not an object; skipped");
    return false;
  }
  out.name = text(a, "name");
  if (out.name.empty()) {
    warn(source, "an armature has no name; skipped");
    return false;
  }
  if (auto it = a.find("size"); it != a.end()) {
    const json& s = *it;
    // The type tests must come first, as get<double>() throws on a value that is not a number.
    if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() ||
        !(s[0].get<double>() >= 0) || !(s[1].get<double>() >= 0) ||
        !std::isfinite(s[0].get<double>()) || !std::isfinite(s[1].get<double>())) {
      warn(source, "armature " + out.name + ": size is not [width, height]; skipped");
      return false;
    }
    out.size = {s[0].get<float>(), s[1].get<float>()};
  }
  if (auto it = a.find("bones"); it != a.end() && it->is_array()) {
    for (const json& b : *it) {
      if (!b.is_object()) continue;
      BoneData bone;
      bone.name = text(b, "name");
      bone.image = text(b, "image");
      double z = 0;
      // Clamped before the cast, because converting a double outside int's range is undefined. The
      // fraction is cut off: 2.7 becomes 2.
      if (number(b, "z", z)) bone.z = static_cast<int>(std::clamp(z, -1e6, 1e6));
      out.bones.push_back(std::move(bone));
    }
  }
  if (auto it = a.find("movements"); it != a.end() && it->is_array()) {
    for (const json& m : *it) {
      Result<MovementData> read = readMovement(m);
      if (!read) {
        warn(source, "armature " + out.name + ": " + read.why() + "; movement skipped");
        continue;
      }
      MovementData mv = std::move(read).value();
      if (out.findMovement(mv.name) != nullptr) {
        warn(source,
             "armature " + out.name + ": movement " + mv.name + " given twice; the first kept");
        continue;
      }
      out.movements.push_back(std::move(mv));
    }
  }
  out.drawOrder.resize(out.bones.size());
  for (size_t i = 0; i < out.drawOrder.size(); ++i) out.drawOrder[i] = i;
  // Lower z comes first, and bones of equal z stay in file order: z values 5, 0, 5 give the order
  // 1, 0, 2.
  std::stable_sort(out.drawOrder.begin(), out.drawOrder.end(),
                   [&](size_t x, size_t y) { return out.bones[x].z < out.bones[y].z; });
  // Needs the complete bone list, since boneTracks and boneOnce are indexed like bones. A bone
  // without a track keeps an empty one, which sampleTrack answers with the default pose; a track
  // naming no known bone is never copied here.
  for (MovementData& m : out.movements) {
    m.boneTracks.resize(out.bones.size());
    m.boneOnce.assign(out.bones.size(), 0);
    for (size_t i = 0; i < out.bones.size(); ++i) {
      if (auto t = m.tracks.find(out.bones[i].name); t != m.tracks.end())
        m.boneTracks[i] = t->second;
      m.boneOnce[i] = m.once.count(out.bones[i].name) > 0 ? 1 : 0;
    }
  }
  return true;
}

}  // namespace

const MovementData* ArmatureData::findMovement(const std::string& movementName) const {
  for (const MovementData& m : movements) {
    // The pointer leads into the movements vector, so it holds only while that vector is left
    // unchanged.
    if (m.name == movementName) return &m;
  }
  return nullptr;
}

BonePose sampleTrack(const std::vector<KeyFrame>& frames, double t) {
  if (frames.empty()) return {};
  if (t <= frames.front().t) return frames.front().pose;
  if (t >= frames.back().t) return frames.back().pose;
  // Both ends are handled above, so next is neither the first frame nor past the last, and next -
  // 1 exists. With frames at 0, 1 and 3 and t = 2, next is the frame at 3 and f is 0.5.
  auto next = std::upper_bound(frames.begin(), frames.end(), t,
                               [](double v, const KeyFrame& k) { return v < k.t; });
  const KeyFrame& b = *next;
  const KeyFrame& a = *(next - 1);
  const double span = b.t - a.t;
  const double f = span > 0 ? (t - a.t) / span : 1.0;
  // Rotation is blended as a plain number too, without taking the shorter way round: from 350 to
  // 10 it passes through 180.
  auto mix = [f](float x, float y) {
    return static_cast<float>(x + (static_cast<double>(y) - x) * f);
  };
  return {mix(a.pose.x, b.pose.x),
          mix(a.pose.y, b.pose.y),
          mix(a.pose.rotation, b.pose.rotation),
          mix(a.pose.scaleX, b.pose.scaleX),
          mix(a.pose.scaleY, b.pose.scaleY),
          mix(a.pose.opacity, b.pose.opacity)};
}

std::optional<std::vector<ArmatureData>> parseArmatureFile(std::string_view textIn,
                                                           const std::string& source) {
  // Without exceptions, malformed text comes back as a discarded value, tested next.
  const json doc = json::parse(textIn.begin(), textIn.end(), nullptr, /*allow_exceptions=*/false,
                               /*ignore_comments=*/true);
  if (doc.is_discarded() || !doc.is_object()) {
    warn(source, "not a JSON object");
    return std::nullopt;
  }
  if (auto it = doc.find("format"); it != doc.end() && (!it->is_string() || *it != kFormat)) {
    warn(source, "not an armature description");
    return std::nullopt;
  }
  // As with the format, an absent version is accepted and only a wrong one refused; 1.0 is refused
  // too, as it parses as a float.
  if (auto it = doc.find("version");
      it != doc.end() && (!it->is_number_integer() || *it != kVersion)) {
    warn(source, "unknown description version");
    return std::nullopt;
  }
  auto list = doc.find("armatures");
  if (list == doc.end() || !list->is_array()) {
    warn(source, "no list of armatures");
    return std::nullopt;
  }
  std::vector<ArmatureData> out;
  for (const json& a : *list) {
    ArmatureData data;
    // Skipped armatures do not fail the file: if all are bad, the result is an empty list, which
    // ArmatureLibrary::addFile still counts as a file read.
    if (readArmature(a, data, source)) out.push_back(std::move(data));
  }
  return out;
}

}  // namespace engine
