#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (through libepoxy), or an off-screen
// one (SDL's offscreen driver over EGL, no display needed) for pictures and tests. Pumps the
// devices into engine::Input and the UI's pointer.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace render {

class UiRenderer;

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool offscreen = false;  // no visible window: SDL's offscreen video driver
    bool vsync = true;       // swaps wait for the display, or else a timer holds its refresh rate
    std::string title = "Herd Hauler";
};

// Holds frames to the display's refresh where its swaps do not: a display that paces them
// returns from each one a refresh after the last, a virtual one (or a driver that ignores the
// swap interval) at once, and then the rest of the refresh is slept away. A frame that took
// longer starts the next one at once, with no catching up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    FramePacer(Clock::duration refresh, Clock::time_point start) : refresh_(refresh), shown_(start) {}
    // A swap returned at `now`: when the frame counts as shown (`now` when there is nothing to wait).
    Clock::time_point shown_at(Clock::time_point now) {
        const auto due = shown_ + refresh_;
        shown_ = now < due - refresh_ / 20 ? due : now;
        return shown_;
    }

private:
    Clock::duration refresh_;
    Clock::time_point shown_;  // when the last frame was shown
};

class Window {
public:
    // nullptr with `error` saying why when no window or GL context can be made.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;

    // Handles the events since the last call: keys, gamepad, pointer (to `ui` when given), window
    // changes. False once the window has been asked to close.
    bool pump(UiRenderer* ui);
    // Shows the frame; with vsync, returns no sooner than a refresh after the last one shown.
    void swap();
    // Hands queued drawing to the driver; `wait` also waits until it is done.
    void finish(bool wait);
    // Sleeps until an event arrives or `ms` milliseconds pass.
    void wait_events(int ms);
    int width() const;  // drawable pixels
    int height() const;
    bool minimized() const { return minimized_; }
    // The default framebuffer as RGB rows from the top.
    std::vector<unsigned char> read_pixels() const;

private:
    Window() = default;
    void window_event(const void* event, bool& open);  // an SDL_WindowEvent
    void* window_ = nullptr;                           // SDL_Window
    void* context_ = nullptr;                          // SDL_GLContext
    void* pad_ = nullptr;                              // SDL_GameController
    bool minimized_ = false;
    bool paced_ = false;
    FramePacer pacer_{std::chrono::milliseconds(16), FramePacer::Clock::now()};
};

// Writes RGB rows (from the top) as a PNG; false with a console line on failure.
bool write_png(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);

}  // namespace render
