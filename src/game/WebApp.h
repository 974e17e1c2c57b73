#pragma once
// The browser game: the page's loop with HTTP on fetch, reminders missed while closed shown as
// notices, and the switches the page's address carries.

namespace veltis {

// Returns at once; the page runs the game from then on.
void runWebApp();

}  // namespace veltis
