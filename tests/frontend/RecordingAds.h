/*
 * Takes the place of the ad manager in tests and shows no ads: each override passes its name to
 * note(), which appends it to one public list. The queries return note()'s result, which is false,
 * so a screen under test is told that no ad is ready. Tests read the list afterwards, either
 * whole, by its size or by its last entry.
 */
#pragma once
// An ad manager that records the calls screens make, in order, as "Name" or "Name(arg)".

#include <string>
#include <vector>

#include "ads/AdsHandler.h"

class RecordingAds : public AdsHandler {
public:
    // Nothing here clears it, so a test that compares the whole list sees the calls since this
    // object was made.
    std::vector<std::string> calls;

    bool IsInterstitialAdReady() override { return note("IsInterstitialAdReady"); }
    void ShowInterstitialAd() override { note("ShowInterstitialAd"); }
    void LoadInterstitialAd() override { note("LoadInterstitialAd"); }
    bool IsSmallFirstBannerReady() override { return note("IsSmallFirstBannerReady"); }
    void Load_SmallBanner1() override { note("Load_SmallBanner1"); }
    void Show_SmallBanner1() override { note("Show_SmallBanner1"); }
    void Hide_SmallBanner1Event() override { note("Hide_SmallBanner1Event"); }
    bool IsSecondBannerReady() override { return note("IsSecondBannerReady"); }
    void Load_SmallBanner2() override { note("Load_SmallBanner2"); }
    void Show_SmallBanner2() override { note("Show_SmallBanner2"); }
    void Hide_SmallBanner2Event() override { note("Hide_SmallBanner2Event"); }
    bool IsMediumBannerReady() override { return note("IsMediumBannerReady"); }
    void LoadMediumBanner() override { note("LoadMediumBanner"); }
    // The position becomes part of the entry, as in "ShowMediumBanner(BottomLeft)", so a wrong
    // placement fails the comparison too.
    void ShowMediumBanner(platform::ads::AdPosition pos) override {
        note(std::string("ShowMediumBanner(") + platform::ads::to_string(pos) + ")");
    }
    void HideMediumBannerEvent() override { note("HideMediumBannerEvent"); }
    bool IsRewardedAdReady() override { return note("IsRewardedAdReady"); }
    void LoadRewardedVideo() override { note("LoadRewardedVideo"); }
    // The delegate is left unnamed and is not run, so no reward is paid through this class.
    void ShowRewardedVideo(RewardUserDelegate) override { note("ShowRewardedVideo"); }
    void LoadRewardedInterstitial() override { note("LoadRewardedInterstitial"); }
    void ShowRewardedInterstitialAd(RewardUserDelegate) override { note("ShowRewardedInterstitialAd"); }
    bool IsRewardedInterstitialAdReady() override { return note("IsRewardedInterstitialAdReady"); }

private:
    // Returning false lets a query record itself and answer "not ready" in one expression; the
    // void overrides ignore the result.
    bool note(std::string call) {
        calls.push_back(std::move(call));
        return false;
    }
};
