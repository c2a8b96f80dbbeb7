#pragma once
// What the services need of the engine that holds them: its file finder, its event recorder,
// the moment on its game clock and the picture decoder the platform gave it. The director is
// that engine; it makes itself the context when its first object file is loaded, so that the
// services never name it (they sit below it).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class EventRecorder;
class FileUtils;

// Decodes a picture file's bytes (PNG or JPEG; anything else is refused) to tightly packed
// RGBA. The platform gives one: the services link no picture library of their own.
class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  virtual bool decode(const uint8_t* bytes, size_t size, int& width, int& height,
                      std::vector<uint8_t>& rgba) const = 0;
};

class ServiceContext {
 public:
  virtual FileUtils& files() = 0;
  virtual EventRecorder& recorder() = 0;
  virtual double now() const = 0;
  // Null until a platform gives one: pictures then do not decode.
  virtual const PictureDecoder* pictureDecoder() const = 0;

 protected:
  ~ServiceContext() = default;
};

// The context, made on first use by the function registered for it.
ServiceContext& serviceContext();
// Registers the function that gives the context (the director's). Done once, at load time.
void setServiceContextSource(ServiceContext& (*source)());

}  // namespace engine
