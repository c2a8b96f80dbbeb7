#pragma once
// The browser platform: the desktop window's SDL session drawn on the page's canvas, run by
// the browser's animation frames instead of a loop of its own. The page (web/index.html,
// web/pre.js) sizes the canvas to the viewport at the device's pixel ratio, keeps the save
// folder in the browser's storage and lets one tab play at a time. What differs from the
// desktop window:
// - the game moves in fixed steps of 1/60 s, as many as the measured time holds;
// - the page hidden (visibilitychange, pagehide) sends the game to the background at once,
//   saves and persists the save: a phone may end a hidden tab without warning;
// - after every frame that committed to the save, the save folder is persisted (web/pre.js);
// - links open in a new tab, tweets go to the browser's sharing or the web composer, and the
//   flyer stands over the canvas as over the window (web_host.h).
namespace engine {

class Application;
struct WindowOptions;

// Starts the game on the page's canvas and returns; the animation frames run it from then
// on, for the page's life. `options` must outlive it. Returns 0, or the exit code when it
// cannot start (1: no canvas; 2: the save folder is in use).
int startWebWindow(Application& app, const WindowOptions& options);

// Asks the page to persist the save folder now (after the commits a frame made).
void persistSaveFolder();

}  // namespace engine
