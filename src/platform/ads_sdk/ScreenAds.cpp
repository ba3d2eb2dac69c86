/*
 * Turns the current state of the ad networks into the plain data the engine's layout works on.
 * screen_ads copies what is showing at the moment of the call and wraps each reaction to a tap in
 * a callback, and screen_layout lays the screen out around that snapshot.
 */
#include "platform/ads_sdk/ScreenAds.h"

#include <cmath>

#include "platform/ads_sdk/AdNetworks.h"

namespace platform::ads {

namespace {

engine::BannerPlace place(AdPosition p) {
    using B = engine::BannerPlace;
    switch (p) {
        case AdPosition::Top:
            return B::Top;
        case AdPosition::Bottom:
            return B::Bottom;
        case AdPosition::TopLeft:
            return B::TopLeft;
        case AdPosition::TopRight:
            return B::TopRight;
        case AdPosition::BottomLeft:
            return B::BottomLeft;
        case AdPosition::BottomRight:
            return B::BottomRight;
        case AdPosition::Center:
            return B::Center;
    }
    // Reached only by a value that matches no enumerator above.
    return B::Bottom;
}

}  // namespace

engine::ScreenAds screen_ads() {
    engine::ScreenAds out;
    for (const BannerInfo& b : AdNetworks::banners()) {
        if (!b.visible || !b.loaded) continue;
        // The callback owns a copy of b, because it outlives the loop variable it came from.
        out.banners.push_back({place(b.position), static_cast<float>(b.size.Width),
                               static_cast<float>(b.size.Height), [b] { b.click(); }});
    }
    // The sim stores infinity as the answer time of a form that waits for the player, so isinf
    // tells that form from one answered on its own.
    if (const auto form = AdNetworks::consent_form())
        out.consent = engine::ScreenAds::Consent{
            std::isinf(*form), [](bool agreed) { AdNetworks::answer_consent_form(agreed); }};
    if (const auto overlay = AdNetworks::overlay())
        out.full_screen = engine::ScreenAds::FullScreen{overlay->ran_to_end, [o = *overlay] { o.close(); },
                                                        [o = *overlay] { o.click(); }};
    return out;
}

engine::UiLayout screen_layout(const engine::Engine& engine, float width, float height) {
    return engine::UiLayout::of(engine, width, height, screen_ads());
}

}  // namespace platform::ads
