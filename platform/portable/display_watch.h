#pragma once

#include <SDL.h>

#include <cstdint>

// The display connection watched for what it sends our windows. SDL reads its connection only
// when asked to (SDL_PumpEvents), so a thread sleeping until its windows get input needs someone
// who notices input arriving: on X11 a small thread of the window system sleeps in poll() on the
// connection and routes what comes, which wakes the windows' owners. Its only other wake-up is the
// window system's end.
namespace platform::portable {

// Starts the watch of the display the window is on, once (under the window system's lock).
void WatchDisplayOf(SDL_Window* window);

// Whether what the display sends wakes the windows' owners by itself: X11 watched, or a driver
// with no connection of its own (offscreen, dummy). Otherwise waiting threads look in steps.
bool DisplayWakesWaiters();

// Hands on the events the display library read ahead into its own queue while serving another
// call (a sync, a wait for a window to map): the connection shows nothing of them any more.
// Called under the window system's lock whenever a thread lets go of it.
void TakeEventsReadAhead();

// Ends the watch and its thread, before SDL's video stops.
void StopDisplayWatch();

// The window's own identifier on the display (an X11 window), 0 where there is none.
std::uintptr_t DisplayWindowOf(SDL_Window* window);

// A button release as the display told it (SDL passes it on as a window-system event), with the
// display's window and the place on the screen; false for any other event.
bool ButtonReleaseOf(const SDL_Event& event, std::uintptr_t& displayWindow, int& x, int& y);

}  // namespace platform::portable
