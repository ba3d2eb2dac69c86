#pragma once
// Decoding downloaded pictures: untrusted bytes, so only PNG and JPEG, recognised by their
// signatures and decoded by libpng and libjpeg-turbo, with the size read from the header first.

#include <atomic>
#include <string>
#include <string_view>

#include "platform/web/WebClient.h"

namespace platform {

// Decodes to RGBA8, rows top to bottom. Returns "" on success, "not a picture" for anything
// that is not a whole PNG or JPEG, "too large" when width * height passes `max_pixels`,
// "cancelled" when `cancel` became true during the decode (checked between JPEG passes and rows).
std::string decode_picture(std::string_view bytes, Picture& out, long long max_pixels,
                           const std::atomic<bool>* cancel = nullptr);

}  // namespace platform
