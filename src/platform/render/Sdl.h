#pragma once
// SDL, loaded when the window, a picture or the sound first needs it: a headless run (scripts,
// the built-in player, checks) never maps it nor the display and sound libraries it brings.
// Include this in place of <SDL.h>; the SDL_ calls below then go through the loaded library.

#include <SDL.h>

#include <string>

namespace render::sdl {

// clang-format off
#define HH_SDL_FUNCTIONS(X) \
    X(BuildAudioCVT) X(CloseAudioDevice) X(ConvertAudio) X(CreateWindow) X(DestroyWindow) X(FreeWAV) \
    X(GL_CreateContext) X(GL_DeleteContext) X(GL_GetDrawableSize) X(GL_GetProcAddress) \
    X(GL_SetAttribute) X(GL_SetSwapInterval) X(GL_SwapWindow) X(GameControllerClose) \
    X(GameControllerGetJoystick) X(GameControllerOpen) X(GetCurrentDisplayMode) X(GetError) \
    X(GetWindowDisplayIndex) X(GetWindowSize) X(InitSubSystem) X(JoystickInstanceID) X(LoadWAV_RW) \
    X(LockAudioDevice) X(OpenAudioDevice) X(PauseAudioDevice) X(PollEvent) X(QuitSubSystem) \
    X(RWFromConstMem) X(RWFromFile) X(SetHint) X(UnlockAudioDevice) X(WaitEventTimeout)
// clang-format on

struct Api {
#define HH_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    HH_SDL_FUNCTIONS(HH_SDL_POINTER)
#undef HH_SDL_POINTER
};

// Loads the library once; false with `error` saying why when it (or one of its functions) is
// missing. Every call below needs a load that succeeded.
bool load(std::string& error);
const Api& api();

}  // namespace render::sdl

#define SDL_BuildAudioCVT render::sdl::api().BuildAudioCVT
#define SDL_CloseAudioDevice render::sdl::api().CloseAudioDevice
#define SDL_ConvertAudio render::sdl::api().ConvertAudio
#define SDL_CreateWindow render::sdl::api().CreateWindow
#define SDL_DestroyWindow render::sdl::api().DestroyWindow
#define SDL_FreeWAV render::sdl::api().FreeWAV
#define SDL_GL_CreateContext render::sdl::api().GL_CreateContext
#define SDL_GL_DeleteContext render::sdl::api().GL_DeleteContext
#define SDL_GL_GetDrawableSize render::sdl::api().GL_GetDrawableSize
#define SDL_GL_GetProcAddress render::sdl::api().GL_GetProcAddress
#define SDL_GL_SetAttribute render::sdl::api().GL_SetAttribute
#define SDL_GL_SetSwapInterval render::sdl::api().GL_SetSwapInterval
#define SDL_GL_SwapWindow render::sdl::api().GL_SwapWindow
#define SDL_GameControllerClose render::sdl::api().GameControllerClose
#define SDL_GameControllerGetJoystick render::sdl::api().GameControllerGetJoystick
#define SDL_GameControllerOpen render::sdl::api().GameControllerOpen
#define SDL_GetCurrentDisplayMode render::sdl::api().GetCurrentDisplayMode
#define SDL_GetError render::sdl::api().GetError
#define SDL_GetWindowDisplayIndex render::sdl::api().GetWindowDisplayIndex
#define SDL_GetWindowSize render::sdl::api().GetWindowSize
#define SDL_InitSubSystem render::sdl::api().InitSubSystem
#define SDL_JoystickInstanceID render::sdl::api().JoystickInstanceID
#define SDL_LoadWAV_RW render::sdl::api().LoadWAV_RW
#define SDL_LockAudioDevice render::sdl::api().LockAudioDevice
#define SDL_OpenAudioDevice render::sdl::api().OpenAudioDevice
#define SDL_PauseAudioDevice render::sdl::api().PauseAudioDevice
#define SDL_PollEvent render::sdl::api().PollEvent
#define SDL_QuitSubSystem render::sdl::api().QuitSubSystem
#define SDL_RWFromConstMem render::sdl::api().RWFromConstMem
#define SDL_RWFromFile render::sdl::api().RWFromFile
#define SDL_SetHint render::sdl::api().SetHint
#define SDL_UnlockAudioDevice render::sdl::api().UnlockAudioDevice
#define SDL_WaitEventTimeout render::sdl::api().WaitEventTimeout
