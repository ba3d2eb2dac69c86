#pragma once
// The windowed game and offscreen pictures.

#include <chrono>
#include <string>

#include "app/App.h"

namespace app {

struct WindowRunOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool fixed_step = false;  // each frame advances 1/60 s whatever the clock says (tests)
    std::string until_scene;  // quit once this scene has drawn its first frame (tests)
    std::string script;       // shot: run this scenario script first
    int frames = 1;           // shot: frames drawn (at 1/60 s) before the picture is taken
    bool fps = false;         // shot: print the frames' rate
    bool stats = false;       // print what frames ask of the GPU (the window: once a second)
    int quality = -1;         // starting quality level; -1: the engine's default
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// "WxH" into width and height; false when it is not two positive numbers.
bool parse_size(const std::string& text, int& width, int& height);

// Opens the window and plays from the splash screen until the window closes or the game quits.
int run_window(const Options& options, const WindowRunOptions& window);

// Draws a frame offscreen (after the script, if any) and writes it to `out` as a PNG.
int run_shot(const Options& options, const WindowRunOptions& shot, const std::string& out);

}  // namespace app
