/*
 * Every override goes through one of three private helpers. Plain requests append their name to
 * the shared list, readiness questions append theirs and answer false, and rewarded shows also
 * keep the callback they were given. A test drives a screen, then compares the list with the calls
 * it expects, in order; taking the list empties it, so the next comparison covers only later
 * calls.
 */
#pragma once
// An ad manager that records what screens ask of it, in order, as "Name" or "Name(argument)".
// Nothing is ever ready. A rewarded show keeps its callback for a later grant, and grants at once
// when grant_rewards is set.

#include <string>
#include <utility>
#include <vector>

#include "ads/AdsHandler.h"

namespace testsupport {

class RecordingAds : public AdsHandler {
public:
    std::vector<std::string> calls;
    // Read at the moment of a show, so setting it afterwards does not grant a reward already kept;
    // the test calls last_reward itself for that.
    bool grant_rewards = false;
    // Shared by both kinds of rewarded show: a later show replaces it, and a grant does not clear
    // it.
    RewardUserDelegate last_reward;

    bool IsInterstitialAdReady() override { return asked("IsInterstitialAdReady"); }
    void ShowInterstitialAd() override { note("ShowInterstitialAd"); }
    void LoadInterstitialAd() override { note("LoadInterstitialAd"); }
    bool IsSmallFirstBannerReady() override { return asked("IsSmallFirstBannerReady"); }
    void Load_SmallBanner1() override { note("Load_SmallBanner1"); }
    void Show_SmallBanner1() override { note("Show_SmallBanner1"); }
    void Hide_SmallBanner1Event() override { note("Hide_SmallBanner1Event"); }
    bool IsSecondBannerReady() override { return asked("IsSecondBannerReady"); }
    void Load_SmallBanner2() override { note("Load_SmallBanner2"); }
    void Show_SmallBanner2() override { note("Show_SmallBanner2"); }
    void Hide_SmallBanner2Event() override { note("Hide_SmallBanner2Event"); }
    bool IsMediumBannerReady() override { return asked("IsMediumBannerReady"); }
    void LoadMediumBanner() override { note("LoadMediumBanner"); }
    void ShowMediumBanner(platform::ads::AdPosition pos) override {
        note(std::string("ShowMediumBanner(") + platform::ads::to_string(pos) + ")");
    }
    void HideMediumBannerEvent() override { note("HideMediumBannerEvent"); }
    bool IsRewardedAdReady() override { return asked("IsRewardedAdReady"); }
    void LoadRewardedVideo() override { note("LoadRewardedVideo"); }
    void ShowRewardedVideo(RewardUserDelegate reward) override {
        rewarded("ShowRewardedVideo", std::move(reward));
    }
    void LoadRewardedInterstitial() override { note("LoadRewardedInterstitial"); }
    void ShowRewardedInterstitialAd(RewardUserDelegate reward) override {
        rewarded("ShowRewardedInterstitialAd", std::move(reward));
    }
    bool IsRewardedInterstitialAdReady() override { return asked("IsRewardedInterstitialAdReady"); }

    // The calls since the last take, and a fresh list.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

private:
    void note(std::string call) { calls.push_back(std::move(call)); }
    // The question itself is recorded, so an expected list has to include readiness checks as well
    // as loads and shows.
    bool asked(std::string call) {
        note(std::move(call));
        return false;
    }
    void rewarded(std::string call, RewardUserDelegate reward) {
        note(std::move(call));
        // Noted and stored before it is called, so whatever the callback asks of the ads lands in
        // the list after the show that caused it.
        last_reward = std::move(reward);
        if (grant_rewards && last_reward) last_reward();
    }
};

}  // namespace testsupport
