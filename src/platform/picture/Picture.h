#pragma once
// Decoded pictures, and the one decoder for them all: downloads and the assets' textures alike.
// Downloads are untrusted bytes, so only PNG and JPEG, recognised by their signatures and decoded
// by libpng and libjpeg-turbo, with the size read from the header first.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4 bytes, rows top to bottom
};

// Decodes to RGBA8, rows top to bottom. Returns "" on success, "not a picture" for anything
// that is not a whole PNG or JPEG, "too large" when width * height passes `max_pixels`,
// "cancelled" when `cancel` became true during the decode (checked between JPEG passes and rows).
std::string decode_picture(std::string_view bytes, Picture& out, long long max_pixels,
                           const std::atomic<bool>* cancel = nullptr);

}  // namespace platform
