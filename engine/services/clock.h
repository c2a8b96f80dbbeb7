#pragma once
// The device wall clock, in seconds since the epoch. By default the system clock; once set
// (driver: --clock / set_clock) it advances with game time only.
namespace engine {

class Clock {
 public:
  double now() const;
  // Sets the wall clock; from then on it advances only through advance().
  void set(double epochSeconds);
  bool isSet() const { return set_; }
  void advance(double seconds);

 private:
  bool set_ = false;
  double epoch_ = 0;
};

}  // namespace engine
