/*
 * Fetches the cross-promotion content and the remote status texts in coroutine sequences. Creation
 * claims the single instance and settles the addresses, which must happen before the start call
 * launches the downloads that read them. Each sequence requests its items one after another and
 * writes the results into the component's public fields, while the separate sequences do not wait
 * for each other.
 */
#include "ads/cpManager.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "ads/DownloadWait.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Suggest.h"
#include "platform/web/WebClient.h"

namespace {

// A whole text holding one finite decimal number, blanks around it allowed ("2", " 2.5\n").
std::optional<float> parse_number(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // std::from_chars accepts a minus sign but no plus, so "+2" would be refused without this.
    if (text.front() == '+') text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses leftovers: "1.2.3" parses as 1.2 and stops at the second dot, so the
    // result is empty. The finite test is needed because from_chars also accepts "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string setting_or(std::string_view key, const std::string& fallback) {
    return engine::Settings::get(key, fallback);
}

}  // namespace

void cpManager::on_create() {
    if (!engine::claim_single_instance(instance, *this)) return;
    apply_address_settings();
}

void cpManager::apply_address_settings() {
    AdsStatusLink = setting_or("ads.status_url", AdsStatusLink);
    bannerAdLink = setting_or("ads.banner_status_url", bannerAdLink);
    for (std::size_t i = 0; i < _links.size(); ++i) {
        const std::string prefix = "cross_promotion." + std::to_string(i);
        _links[i].TextUrl = setting_or(prefix + ".text_url", _links[i].TextUrl);
        _links[i].ImageUrl = setting_or(prefix + ".image_url", _links[i].ImageUrl);
    }
}

void cpManager::on_start() {
    // A copy that destroyed itself in on_create still gets this call before it is gone.
    if (instance.get() != this) return;
    start_sequence(DownloadPictures());
    start_sequence(DownloadLinks());
    if (!isAdBackendCall) return;
    start_sequence(DownloadAdsStatus());
    start_sequence(DownloadBannerStatus());
    // Reached only with isAdBackendCall set; otherwise versionID keeps its earlier value.
    const std::string version = engine::Platform::version();
    if (const auto number = parse_number(version))
        versionID = *number;
    else
        engine::log_error("cpManager: application version " + engine::quote_text(version) +
                          " is not a number");
}

engine::Sequence cpManager::DownloadPictures() {
    for (std::size_t i = 0; i < _links.size(); ++i) {
        const auto request = platform::WebClient::instance().get_picture(_links[i].ImageUrl);
        co_await wait_for_download(request);
        // The index is tested again because _links is public and may have shrunk during the wait.
        // A failed download leaves the entry's earlier picture in place, and the loop goes on to
        // the next one.
        if (request->ok() && i < _links.size())
            _links[i].CpTexture = std::make_shared<const platform::Picture>(request->picture());
    }
}

engine::Sequence cpManager::DownloadLinks() {
    for (std::size_t i = 0; i < _links.size(); ++i) {
        const auto request = platform::WebClient::instance().get_text(_links[i].TextUrl);
        co_await wait_for_download(request);
        if (!request->ok() || i >= _links.size()) continue;
        engine::log_info(request->text());
        _links[i].Link = request->text();
    }
}

// The status texts are taken as they arrive, whatever the request's outcome.
engine::Sequence cpManager::DownloadAdsStatus() {
    const auto request = platform::WebClient::instance().get_text(AdsStatusLink);
    co_await wait_for_download(request);
    engine::log_info(request->text());
    // Stored before parsing, so the raw text is kept even when it is not a number. "12\n" gives an
    // AdsVersionID of 12; an empty text logs the error and leaves the number unchanged.
    getAdsStatus = request->text();
    if (const auto number = parse_number(getAdsStatus))
        AdsVersionID = *number;
    else
        engine::log_error("cpManager: ad status " + engine::quote_text(getAdsStatus) + " is not a number");
}

engine::Sequence cpManager::DownloadBannerStatus() {
    const auto request = platform::WebClient::instance().get_text(bannerAdLink);
    co_await wait_for_download(request);
    engine::log_info(request->text());
    getBannerStatus = request->text();
}
