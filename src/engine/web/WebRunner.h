#pragma once
// Start-up of the game in a browser page around an Engine, on the same SDL backend as the
// desktop (drawing, text, pictures, audio, alerts and input are shared). What differs lives
// here and in the page's script (web/shell):
//  - the saved files are on IndexedDB: the documents and caches folders are loaded from it
//    before anything reads them, and written back after every completed atomic write (the
//    rename that ends it) and when the page is hidden;
//  - the page calls the loop (veltis_web_tick) only when a turn is due: the browser's frame
//    callback or a timer at the time the engine names (Engine::nextStepMs), and after input;
//    a still screen leaves the page asleep; nothing waits;
//  - game pads are read only once the page heard a pad connect;
//  - the canvas fills the page; the content area is cut for a portrait screen, so a landscape
//    window letterboxes; the device pixel ratio sets the pixel size;
//  - after the first frame (the launch picture) the loop holds until the page's "Tap to play"
//    is tapped, so that sound may start (the browser's autoplay rule);
//  - the page's back (history) and Escape are the back key; hiding the page suspends the
//    game and showing it resumes it;
//  - when the game exits, or stops with a message, the page says it is closed.
// The language is the browser's first; links open in a new tab (SDL's own way).

#include <string>
#include <vector>

#include "engine/sdl/SdlRunner.h"

namespace veltis::engine::web {

// The command-line words the page's address carries: each "arg" of its query in order
// ("?arg=--play&arg=Hard%20Pack&arg=81").
std::vector<std::string> pageArguments();

// A notice to the player: the browser's notification when allowed, else one in the page.
void showNotice(const std::string& text);

// Returns at once; the page runs the game from then on.
void runInBrowser(sdl::RunSetup setup);

// The content area's screen for a window of this many pixels: the window itself when it is
// at most 2:3 wide, else the tallest 2:3 portrait box it holds.
std::pair<int, int> portraitScreenFor(int width, int height);

}  // namespace veltis::engine::web
