/*
 * Checks decode_picture, which fills a Picture with RGBA bytes and returns an error text that is
 * empty on success. The small test pictures are encoded in memory by stb's writers, which hand
 * their output to append, so the expected size or pixels are known. Cut-off, oversized and foreign
 * inputs must each give a fixed error and leave no pixels. The last test decodes files from disk
 * and generated PNGs, and compares each with what stb_image reads from the same bytes.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/picture/Picture.h"

namespace {

using platform::decode_picture;
using platform::Picture;

// The writers may call this several times for one picture, so it adds to the string behind context
// and never replaces it.
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// Red and green on top, blue and dark grey below. No two pixels are alike, so swapped channels or
// flipped rows would show.
const std::vector<unsigned char> kPixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};

std::string png_2x2() {
    std::string out;
    // The last argument is the length of a row in bytes: 2 pixels × 4 channels = 8.
    stbi_write_png_to_func(append, &out, 2, 2, 4, kPixels.data(), 8);
    return out;
}

std::string jpeg_16x8() {
    std::vector<unsigned char> rgb(16 * 8 * 3, 128);
    std::string out;
    stbi_write_jpg_to_func(append, &out, 16, 8, 3, rgb.data(), 90);
    return out;
}

TEST(PictureDecode, OnlyWholePngAndJpegDecode) {
    const std::string png = png_2x2();
    const std::string jpeg = jpeg_16x8();
    struct Case {
        const char* name;
        // Picture bytes may contain zeros. The nine-byte case therefore passes its length, as the
        // bare literal would end at its first zero.
        std::string bytes;
        // The budget counts pixels, not bytes. The PNG has 2 × 2 = 4 and the JPEG 16 × 8 = 128, so
        // limits of 3 and 127 are each one too small.
        long long max_pixels;
        std::string error;
    } cases[] = {
        {"png", png, 1 << 20, ""},
        {"jpeg", jpeg, 1 << 20, ""},
        {"png past the pixel budget", png, 3, "too large"},
        {"jpeg past the pixel budget", jpeg, 127, "too large"},
        {"truncated png", png.substr(0, png.size() / 2), 1 << 20, "not a picture"},
        {"truncated jpeg", jpeg.substr(0, 40), 1 << 20, "not a picture"},
        // Nine bytes that start a JPEG and break off inside a table.
        {"nine-byte jpeg", std::string("\xff\xd8\xff\xc4\x00\x15\x00\x01\x00", 9), 1 << 20, "not a picture"},
        // Formats a general-purpose decoder would take; downloads are PNG or JPEG only.
        {"radiance hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x02\x02\x00\x01", 1 << 20,
         "not a picture"},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", 1 << 20, "not a picture"},
        {"bmp", "BM" + std::string(60, '\0'), 1 << 20, "not a picture"},
        {"empty", "", 1 << 20, "not a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        EXPECT_EQ(decode_picture(c.bytes, picture, c.max_pixels), c.error);
        if (c.error.empty()) {
            EXPECT_GT(picture.width, 0);
            // Four bytes a pixel are expected for the JPEG too, although it was written with three
            // channels.
            EXPECT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);
        } else {
            EXPECT_TRUE(picture.rgba.empty());
        }
    }
}

TEST(PictureDecode, PngPixelsArriveAsRgbaTopToBottom) {
    Picture picture;
    ASSERT_EQ(decode_picture(png_2x2(), picture, 100), "");
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.rgba, kPixels);
}

// The committed pictures (the screens in docs/) and the pictures the tests write come out pixel
// for pixel as a second, independent decoder reads them: textures looked the same when they moved
// from that decoder to this one.
TEST(PictureDecode, CommittedPicturesDecodeAsTheReferenceDecoderReadsThem) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(HH_TEST_DIR) + "/../docs/screenshots"))
        if (e.path().extension() == ".png") {
            // Binary mode keeps the bytes as they are on platforms that would otherwise translate
            // line ends.
            std::ifstream in(e.path(), std::ios::binary);
            files.emplace_back(e.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
    // Guards against a folder that holds few or no pictures, which would let the comparison pass
    // almost unused.
    ASSERT_GT(files.size(), 10u);
    // Grey, grey with alpha, RGB and RGBA: each has to be widened to four channels in the same way
    // by both decoders.
    for (int channels = 1; channels <= 4; ++channels) {
        std::vector<unsigned char> px(7 * 5 * channels);
        // The values wrap at 256, and the step of 37 makes neighbouring bytes differ.
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 37 + channels);
        std::string png;
        stbi_write_png_to_func(append, &png, 7, 5, channels, px.data(), 7 * channels);
        files.emplace_back(std::to_string(channels) + " channels", png);
    }
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        Picture picture;
        ASSERT_EQ(decode_picture(bytes, picture, 1 << 24), "");
        int w = 0, h = 0, n = 0;
        // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel
        // count and is not compared.
        unsigned char* reference = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         static_cast<int>(bytes.size()), &w, &h, &n, 4);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(picture.width, w);
        EXPECT_EQ(picture.height, h);
        // A plain true or false, so a mismatch does not print whole pictures into the test log.
        EXPECT_TRUE(picture.rgba ==
                    std::vector<unsigned char>(reference, reference + std::size_t(w) * h * 4));
        // The buffer belongs to stb and has to be handed back; the comparison above worked on a
        // copy.
        stbi_image_free(reference);
    }
}

}  // namespace
