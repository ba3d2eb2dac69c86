// Downloaded pictures. With HH_FUZZ_SEEDS=DIR set, first writes small PNG and JPEG seeds there.

#include <cstdio>  // before jpeglib.h, which uses FILE and size_t

#include <jpeglib.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzDir.h"
#include "platform/picture/Picture.h"

namespace {

// Packs the pixels tightly, with a row stride of 0. The buffer must hold w * h * 4 bytes for
// colour; gray reads only the first w * h of them.
std::string encode_png(int w, int h, const std::vector<unsigned char>& rgba, bool gray) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = gray ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a destination this call only works out the size needed. The second call writes the
    // file and stores the real length, to which the string is then cut.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

std::string encode_jpeg(int w, int h, bool progressive) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error manager has to be in place before the compressor is created, since creation can
    // already report through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, the library allocates the memory itself and leaves it to the
    // caller to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the progressive script
    // comes after them, because the defaults would undo it.
    jpeg_set_defaults(&info);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        // Sample values wrap at 256: x = 40 in row 0 gives 280, stored as 24.
        for (int x = 0; x < w * 3; ++x)
            row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(x * 7 + y * 13);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // Pointer and length are final only once compression has finished, and the bytes are copied
    // out before the buffer is freed.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    jpeg_destroy_compress(&info);
    return out;
}

}  // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("HH_FUZZ_SEEDS")) {
        // Room for 8 by 4 pixels of four bytes, 128 in all, filled with a wrapping pattern: byte 9
        // is 279 - 256 = 23. The gray seed uses the first 32.
        std::vector<unsigned char> rgba(8 * 4 * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 31);
        fuzz::write_file(std::filesystem::path(dir) / "rgba.png", encode_png(8, 4, rgba, false));
        fuzz::write_file(std::filesystem::path(dir) / "gray.png", encode_png(8, 4, rgba, true));
        fuzz::write_file(std::filesystem::path(dir) / "baseline.jpg", encode_jpeg(16, 8, false));
        fuzz::write_file(std::filesystem::path(dir) / "progressive.jpg", encode_jpeg(16, 16, true));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Picture picture;
    // A smaller budget than the game's keeps each input quick; the checks are the same.
    const std::string error = platform::decode_picture(
        std::string_view(reinterpret_cast<const char*>(data), size), picture, 1 << 16);
    // A decoded picture has four bytes for each pixel, so 8 by 4 needs 128. Widening the width
    // first makes the whole product a size_t calculation.
    if (error.empty() && picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        __builtin_trap();
    return 0;
}
