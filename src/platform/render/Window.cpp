/*
 * Sets up SDL video and a GL context, then turns SDL's event queue into input state and pointer
 * calls for the UI. A window exists only through open, which undoes its own steps when a later one
 * fails, so a Window object holds a live window and context until its destructor. In each frame
 * pump drains the queue through the static helpers, the caller draws, and swap shows the result
 * and sleeps if the display did not hold the pace. Sizes are asked of SDL on each call, so a
 * resize needs no bookkeeping here.
 */
#include "platform/render/Window.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>
#include "platform/render/Sdl.h"

#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/render/UiRenderer.h"

namespace render {

namespace {

using engine::Key;

// False leaves `out` unset, so callers must test the result before using the key. Keys are matched
// by scancode, meaning physical position: W, A, S and D stay in the same place on other keyboard
// layouts.
bool key_of(SDL_Scancode sc, SDL_Keycode kc, Key& out) {
    // The back key is tested by keycode first, so it is recognised whatever scancode it comes
    // with.
    if (kc == SDLK_AC_BACK) return out = Key::Back, true;
    switch (sc) {
        case SDL_SCANCODE_UP:
            out = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            out = Key::Down;
            return true;
        case SDL_SCANCODE_LEFT:
            out = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            out = Key::Right;
            return true;
        case SDL_SCANCODE_W:
            out = Key::W;
            return true;
        case SDL_SCANCODE_A:
            out = Key::A;
            return true;
        case SDL_SCANCODE_S:
            out = Key::S;
            return true;
        case SDL_SCANCODE_D:
            out = Key::D;
            return true;
        case SDL_SCANCODE_SPACE:
            out = Key::Space;
            return true;
        case SDL_SCANCODE_H:
            out = Key::H;
            return true;
        case SDL_SCANCODE_RETURN:
            out = Key::Enter;
            return true;
        case SDL_SCANCODE_ESCAPE:
            out = Key::Escape;
            return true;
        case SDL_SCANCODE_AC_BACK:
            out = Key::Back;
            return true;
        case SDL_SCANCODE_TAB:
            out = Key::Tab;
            return true;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            out = Key::Shift;
            return true;
        case SDL_SCANCODE_Q:
            out = Key::Q;
            return true;
        case SDL_SCANCODE_E:
            out = Key::E;
            return true;
        default:
            return false;
    }
}

// Scales a raw axis so that 32767 gives 1. Inside the dead zone the result is exactly 0, and
// outside it the value is not rescaled: 3932 gives 0, while 3933 gives about 0.12.
float axis_value(Sint16 v) {
    const float f = static_cast<float>(v) / 32767.0f;
    return std::abs(f) < 0.12f ? 0.f : f;  // dead zone
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
    if (!sdl::load(error)) return nullptr;
    // SDL picks its video driver while the subsystem starts, so this has to come before
    // SDL_InitSubSystem. The last argument replaces a value already in the environment.
    if (o.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Without this hint SDL turns SIGINT and SIGTERM into quit events, and the process would go on
    // until somebody pumped them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | (o.offscreen ? 0 : SDL_INIT_GAMECONTROLLER)) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // These attributes are read when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL;
    // An offscreen window stays at the requested size, and the fullscreen option has no effect on
    // it.
    if (o.offscreen)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        error = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // epoxy reports the version as major times ten plus minor, so 3.3 is 33. The number is held
    // against that limit only for desktop GL, since GLES versions count differently.
    if (epoxy_gl_version() < 33 && epoxy_is_desktop_gl()) {
        error = "the OpenGL context is older than 3.3";
        SDL_GL_DeleteContext(c);
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    std::unique_ptr<Window> win(new Window());
    win->window_ = w;
    win->context_ = c;
    win->paced_ = o.vsync;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w);
    // A rate of 0 stands for an unknown display or one that reports none, and the next statement
    // then assumes 60 Hz, a refresh of 16,666,666 ns.
    const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    win->pacer_ =
        FramePacer(std::chrono::nanoseconds(1'000'000'000 / (hz > 0 ? hz : 60)), FramePacer::Clock::now());
    return win;
}

Window::~Window() {
    // The order matters: the controller is closed while its subsystem still runs, and the context
    // goes before the window it was made for.
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

// With a 60 Hz pacer, a swap returning 5 ms after the last shown frame sleeps about 11.7 ms more.
// One returning after 16 ms is within a twentieth of a refresh of being due, so it counts as shown
// at once.
void Window::swap() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    if (!paced_) return;
    const auto now = FramePacer::Clock::now();
    const auto shown = pacer_.shown_at(now);
    if (shown > now) std::this_thread::sleep_until(shown);
}

void Window::finish(bool wait) {
    // glFinish blocks until the GPU has completed the work, while glFlush returns without waiting.
    wait ? glFinish() : glFlush();
}

void Window::wait_events(int ms) {
    // The null event leaves whatever arrived in the queue, so the next pump still handles it.
    SDL_WaitEventTimeout(nullptr, ms);
}

namespace {

// Buttons missing from the table, such as the D-pad and the stick clicks, give false and leave
// `out` unset.
bool pad_button_of(Uint8 button, engine::PadButton& out) {
    using B = engine::PadButton;
    static const std::pair<Uint8, B> buttons[] = {{SDL_CONTROLLER_BUTTON_A, B::South},
                                                  {SDL_CONTROLLER_BUTTON_B, B::East},
                                                  {SDL_CONTROLLER_BUTTON_X, B::West},
                                                  {SDL_CONTROLLER_BUTTON_Y, B::North},
                                                  {SDL_CONTROLLER_BUTTON_BACK, B::Back},
                                                  {SDL_CONTROLLER_BUTTON_START, B::Start},
                                                  {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, B::LeftShoulder},
                                                  {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, B::RightShoulder}};
    for (const auto& [sdl, b] : buttons)
        if (sdl == button) return out = b, true;
    return false;
}

// Window points to drawable pixels (they differ on high-density screens), and those to the
// UI's points for engine::Input.
struct PointerMap {
    const Window* window;
    const UiRenderer* ui;
    float sx = 1, sy = 1;
    // Converting also stores the pointer in engine::Input, with y measured up from the bottom,
    // while the returned pixels keep y down for the UI. For a 1280 x 720 window with 2560 x 1440
    // pixels and a UI scale of 2, point (100, 50) returns (200, 100) and stores (100, 670).
    std::pair<float, float> operator()(int x, int y) const {
        const float px = x * sx, py = y * sy;
        const float scale = ui ? ui->scale() : 1.f;
        engine::Input::set_pointer({px / scale, (static_cast<float>(window->height()) - py) / scale});
        return {px, py};
    }
};

// A button event carries its own position, which is stored before the press is reported, so a
// press with no motion before it still lands in the right place.
void pointer_event(const SDL_Event& e, UiRenderer* ui, const PointerMap& pointer) {
    if (e.type == SDL_MOUSEMOTION) {
        const auto [x, y] = pointer(e.motion.x, e.motion.y);
        if (ui) ui->pointer_moved(x, y);
        return;
    }
    // Other buttons are dropped before the conversion, so they do not move the stored pointer
    // either.
    if (e.button.button != SDL_BUTTON_LEFT) return;
    const auto [x, y] = pointer(e.button.x, e.button.y);
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    engine::Input::set_pointer_held(down);
    if (ui) down ? ui->pointer_pressed(x, y) : ui->pointer_released(x, y);
}

// A game controller plugged in or out, moved or pressed; `pad` is the one in use.
void pad_event(const SDL_Event& e, void*& pad) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // The first controller to open stays in use and further ones are ignored. If opening
            // fails, `pad` stays null and a later arrival can take the place.
            if (!pad) {
                pad = SDL_GameControllerOpen(e.cdevice.which);
                engine::Input::set_pad_connected(pad != nullptr);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // In a removal event `which` is a joystick instance id, whereas on arrival it is a
            // device index. Comparing ids keeps the pad in use when a different controller is
            // unplugged.
            if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                           static_cast<SDL_GameController*>(pad))) == e.cdevice.which) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
                pad = nullptr;
                engine::Input::set_pad_connected(false);
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            using A = engine::PadAxis;
            // Listed in the order of SDL's axis numbers, 0 to 5, because the event's axis is used
            // directly as the index.
            static const A axes[] = {A::LeftX,  A::LeftY,       A::RightX,
                                     A::RightY, A::LeftTrigger, A::RightTrigger};
            if (e.caxis.axis < 6) engine::Input::set_pad_axis(axes[e.caxis.axis], axis_value(e.caxis.value));
            break;
        }
        default: {  // a button
            engine::PadButton b;
            if (pad_button_of(e.cbutton.button, b))
                engine::Input::set_pad_button(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
    }
}

}  // namespace

// Takes an untyped pointer so that the header needs no SDL types. `open` is only ever lowered, so
// an earlier quit in the same pump is kept.
void Window::window_event(const void* event, bool& open) {
    const auto& w = *static_cast<const SDL_WindowEvent*>(event);
    if (w.event == SDL_WINDOWEVENT_CLOSE) open = false;
    if (w.event == SDL_WINDOWEVENT_MINIMIZED) minimized_ = true;
    if (w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN ||
        w.event == SDL_WINDOWEVENT_MAXIMIZED)
        minimized_ = false;
}

bool Window::pump(UiRenderer* ui) {
    // Comes before the polling so that the events below count towards the new frame.
    engine::Input::begin_frame();
    bool open = true;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    PointerMap pointer{this, ui};
    // The scale is drawable pixels per window point, 2 when 1280 points cover 2560 pixels. The
    // fallback to 1 avoids dividing by zero.
    pointer.sx = static_cast<float>(width()) / static_cast<float>(ww > 0 ? ww : 1);
    pointer.sy = static_cast<float>(height()) / static_cast<float>(wh > 0 ? wh : 1);
    SDL_Event e;
    // The queue is emptied even after a quit, so key and button releases behind it are still
    // recorded.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                window_event(&e.window, open);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key k;
                // Auto-repeat events are skipped, so a held key is reported down once and not
                // again until it has been released.
                if (!e.key.repeat && key_of(e.key.keysym.scancode, e.key.keysym.sym, k))
                    engine::Input::set_key(k, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                pointer_event(e, ui, pointer);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                pad_event(e, pad_);
                break;
            default:
                break;
        }
    }
    return open;
}

// Call it before swap, since the back buffer's contents are undefined afterwards. It leaves
// framebuffer 0 bound for reading.
std::vector<unsigned char> Window::read_pixels() const {
    const int w = width(), h = height();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4),
        rgb(static_cast<std::size_t>(w) * h * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL returns the bottom row first, so rows are flipped while alpha is dropped: at a height of
    // 720, output row 0 comes from row 719.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
                    rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4 + c];
    return rgb;
}

bool write_png(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    // The last argument is the byte distance between rows, so `rgb` must hold width * height * 3
    // bytes with no padding.
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        engine::log_error("shot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace render
