#pragma once
// The flags that coordinate the subsystems: which window stands, whether a handler runs, a
// request or reward flow in flight, the tour. The scene holds one; a subsystem that reads or
// writes them is handed a reference to it.
namespace neko {

// What a handler waits out before it acts, as a mask of the flags below: the new-cat window
// on show (newNekoWinOpen), another handler running (tapLock), a request or capture pending
// (busyFlg), a reward flow running (dougaPlaying). Most handlers wait for all four; the
// windows of a purchase, a level-up or feeding leave the reward flow out, the new-cat
// window's own buttons leave that window out, and the reward's yes button and spawning leave
// tapLock out.
inline constexpr unsigned kWaitNewNeko = 1u << 0;
inline constexpr unsigned kWaitTapLock = 1u << 1;
inline constexpr unsigned kWaitBusy = 1u << 2;
inline constexpr unsigned kWaitDouga = 1u << 3;
inline constexpr unsigned kWaitAll = kWaitNewNeko | kWaitTapLock | kWaitBusy | kWaitDouga;
inline constexpr unsigned kWaitAllButDouga = kWaitAll & ~kWaitDouga;
inline constexpr unsigned kWaitAllButNewNeko = kWaitAll & ~kWaitNewNeko;
inline constexpr unsigned kWaitAllButTapLock = kWaitAll & ~kWaitTapLock;

struct SceneFlags {
  bool tapLock = false;         // a handler runs: other handlers wait
  bool windowOpen = false;      // a window stands over the board
  bool levelUpPending = false;  // a level was reached under a window: its window opens after
  bool newNekoWinOpen = false;  // the new-cat window is on show
  bool busyFlg = false;         // a server request or a screen capture is pending
  bool dougaPlaying = false;    // a reward flow (flyer or tweet) runs
  bool tutorialFlg = false;     // the first-run tour runs

  // True while one of the flags in `waits` is set.
  bool tapBlocked(unsigned waits = kWaitAll) const {
    const auto waitsFor = [waits](unsigned flag) { return (waits & flag) != 0; };
    return (waitsFor(kWaitNewNeko) && newNekoWinOpen) || (waitsFor(kWaitTapLock) && tapLock) ||
           (waitsFor(kWaitBusy) && busyFlg) || (waitsFor(kWaitDouga) && dougaPlaying);
  }
};

}  // namespace neko
