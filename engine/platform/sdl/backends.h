#pragma once
// The back ends the engine's lower layers take from the platform, made with the SDL family:
// TrueType fonts (SDL_ttf), picture decoding (SDL_image) and sound (SDL_mixer).
#include <memory>

namespace engine {

class AudioEngine;
class FontCache;
class PictureDecoder;

std::unique_ptr<FontCache> makeSdlFontCache();
std::unique_ptr<PictureDecoder> makeSdlPictureDecoder();
// Plays through SDL_mixer (and records each call as the recording engine does).
std::unique_ptr<AudioEngine> makeSdlAudio();

// Gives the director the SDL font cache and picture decoder (kept until the process ends,
// across resets). Every platform does this before launch.
void installSdlBackends();

}  // namespace engine
