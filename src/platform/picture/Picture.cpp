/*
 * Turns the bytes of a PNG or JPEG into RGBA8 pixels, choosing the decoder by the leading
 * signature bytes alone. Both decoders read the header, compare width times height with the
 * caller's limit and only then allocate the pixels, so a small file claiming a huge picture is
 * turned away early. Each fills a local Picture that is moved into `out` as the last step, so a
 * failed decode leaves `out` as it was. libjpeg reports fatal errors through a callback that must
 * not return, so the JPEG side is split around a setjmp: read_jpeg does the decoding, decode_jpeg
 * owns the objects and cleans up.
 */
#include "platform/picture/Picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace platform {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kJpegSignature[3] = {0xff, 0xd8, 0xff};
// A progressive JPEG may hold any number of scans, each a pass over the whole image; real ones
// hold about ten. Past this the file is refused rather than decoded for minutes.
constexpr int kMaxJpegScans = 64;

bool starts_with(std::string_view bytes, const unsigned char* signature, std::size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), signature, n) == 0;
}

std::string decode_png(std::string_view bytes, Picture& out, long long max_pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return "not a picture";
    // Widened before multiplying: 70000 x 70000 is 4.9 billion, which would wrap in 32 bits and
    // compare as a much smaller picture.
    if (static_cast<long long>(image.width) * image.height > max_pixels) {
        png_image_free(&image);
        return "too large";
    }
    // libpng converts grey, palette and 16-bit files to this format. PNG_IMAGE_SIZE depends on it,
    // so it is set before the resize.
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return "not a picture";
    }
    out = std::move(picture);
    return {};
}

// `manager` has to stay first: libjpeg holds a pointer to it, and jpeg_fail casts that pointer
// back to the whole struct to reach `jump`.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

struct JpegProgress {
    jpeg_progress_mgr manager;  // first: libjpeg sees only this
    const std::atomic<bool>* cancel = nullptr;
    bool cancelled = false;
};

void jpeg_watch(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
    if (progress->cancel && progress->cancel->load(std::memory_order_relaxed)) {
        progress->cancelled = true;
        jpeg_fail(info);
    }
    if (d->input_scan_number > kMaxJpegScans) jpeg_fail(info);
}

// Kept apart from decode_jpeg so no object with a destructor lives across the setjmp.
bool read_jpeg(jpeg_decompress_struct& info, JpegError& error, std::string_view bytes, Picture& picture,
               long long max_pixels, bool& too_large) {
    // Armed before the first libjpeg call, since creating the decompressor can already fail. It
    // gives 0 now and 1 when jpeg_fail jumps back.
    if (setjmp(error.jump)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (static_cast<long long>(info.image_width) * info.image_height > max_pixels) {
        too_large = true;
        return false;
    }
    // Goes between the header, which sets a default colour space, and the start of decompression,
    // which fixes the output layout.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4) return false;
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    while (info.output_scanline < info.output_height) {
        // libjpeg advances output_scanline itself, so the row address follows it: at width 100,
        // scanline 2 starts at byte 800.
        JSAMPROW row =
            picture.rgba.data() + static_cast<std::size_t>(info.output_scanline) * picture.width * 4;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

std::string decode_jpeg(std::string_view bytes, Picture& out, long long max_pixels,
                        const std::atomic<bool>* cancel) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.emit_message = jpeg_quiet;
    JpegProgress progress;
    std::memset(&progress.manager, 0, sizeof progress.manager);
    progress.manager.progress_monitor = jpeg_watch;
    progress.cancel = cancel;
    info.progress = &progress.manager;
    Picture picture;
    bool too_large = false;
    const bool ok = read_jpeg(info, error, bytes, picture, max_pixels, too_large);
    // Needed after failure as well as success, because a longjmp out of libjpeg releases nothing.
    jpeg_destroy_decompress(&info);
    if (!ok) return progress.cancelled ? "cancelled" : too_large ? "too large" : "not a picture";
    out = std::move(picture);
    return {};
}

}  // namespace

std::string decode_picture(std::string_view bytes, Picture& out, long long max_pixels,
                           const std::atomic<bool>* cancel) {
    // decode_png takes no cancel flag, so for a PNG this is the only look at it.
    if (cancel && cancel->load()) return "cancelled";
    if (starts_with(bytes, kPngSignature, sizeof kPngSignature)) return decode_png(bytes, out, max_pixels);
    if (starts_with(bytes, kJpegSignature, sizeof kJpegSignature))
        return decode_jpeg(bytes, out, max_pixels, cancel);
    return "not a picture";
}

}  // namespace platform
