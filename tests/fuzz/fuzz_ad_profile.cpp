// Ad profiles: the bytes are a profile file next to the shipped ones (so "extends" finds them).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzDir.h"
#include "platform/ads_sdk/AdProfile.h"

#ifndef HH_ASSETS_DIR
#define HH_ASSETS_DIR "assets"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool copied = [] {
        std::error_code ec;
        std::filesystem::copy(std::string(HH_ASSETS_DIR) + "/ads", fuzz::scratch() / "ads",
                              std::filesystem::copy_options::overwrite_existing, ec);
        return true;
    }();
    (void)copied;
    fuzz::write_file(fuzz::scratch() / "ads" / "fuzz.json",
                     std::string_view(reinterpret_cast<const char*>(data), size));
    std::string error;
    (void)platform::ads::read_ad_profile(fuzz::scratch(), "fuzz", error);
    return 0;
}
