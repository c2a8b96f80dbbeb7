#pragma once
// The ready-made picture the menu's tweet and the food tweet carry.
#include <string>

namespace neko {

struct Sound;

// Copies the tweet picture to `fileName` in the writable folder, with the button's sound
// once the picture is read. Returns its path, or an empty text (logged under `logTag`) when
// it cannot be read or written: then there is no tweet.
std::string copyTweetPicture(const Sound& sound, const std::string& fileName, const char* logTag);

}  // namespace neko
