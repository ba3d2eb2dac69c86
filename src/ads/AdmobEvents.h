/*
 * Gives the steps of the ad slots numeric values and ties each value to two strings through a
 * table whose row number is the value itself. Admob_LogHelper::LogSender takes one of these values
 * from its caller and reports the matching event name. The enumeration, the count and the table
 * have to change together, because the lookup rests on position alone.
 */
#pragma once
// Steps of the ad slots' lives as the event log reports them. Values 0..94 are fixed: scene
// files, scripts and the analytics history name them.

#include <cstdint>
#include <span>
#include <string_view>

// No member has an explicit number, so its place in the list is its value: inserting, removing or
// moving one shifts every later value, and new members belong at the end. The fixed underlying
// type lets a cast produce any 32-bit number, so a variable of this type may hold a value no
// member has.
enum class AdmobEvents : std::int32_t {
    Initializing,
    Initialized,
    LoadInterstitial_High_Ecpm,
    LoadInterstitial_Medium_Ecpm,
    LoadIntersitiatial_Low_Ecpm,
    ShowInterstitial_High_Ecpm,
    ShowInterstitial_Medium_Ecpm,
    ShowIntersititial_Low_Ecpm,
    Interstitial_WillDisplay_High_Ecpm,
    Interstitial_WillDisplay_Medium_Ecpm,
    Interstitial_WillDisplay_Low_Ecpm,
    Interstitial_Displayed_High_Ecpm,
    Interstilial_Displayed_Medium_Ecpm,
    Interstital_Displayed_Low_Ecpm,
    Interstitial_NoInventory_High_Ecpm,
    Interstilial_NoInventory_Medium_Ecpm,
    Interstitial_NoInventory_Low_Ecpm,
    Interstitial_Closed_High_Ecpm,
    Interstitial_Closed_Medium_Ecpm,
    Interstitial_Closed_Low_Ecpm,
    Interstitial_Loaded_High_Ecpm,
    Interstitial_Loaded_Medium_Ecpm,
    Interstitial_Loaded_Low_Ecpm,
    // Value 23: two general steps (0 and 1) and seven interstitial steps of three tiers each (2 to
    // 22) come before it.
    SmallBanner_Load_HighEcpm,
    SmallBanner_Load_MediumEcpm,
    SmallBanner_Load_LowEcpm,
    SmallBanner_Show_HighEcpm,
    SmallBanner_Show_MediumEcpm,
    SmallBanner_Show_LowEcpm,
    SmallBanner_Loaded_HighEcpm,
    SmallBannner_Loaded_MediumEcpm,
    SmallBanner_Loaded_LowEcpm,
    SmallBanner_Displayed_HighEcpm,
    SmallBanner_Displayed_MediumEcpm,
    SmallBanner_Displayed_LowEcpm,
    SmallBanner_NoInventory_HighEcpm,
    SmallBanner_NoInventory_MediumEcpm,
    SmallBanner_NoInventory_LowEcpm,
    MediumBanner_Load_HighEcpm,
    MediumBanner_Load_MediumEcpm,
    MediumBanner_Load_LowEcpm,
    MediumBanner_Show_HighEcpm,
    MediumBanner_Show_MediumEcpm,
    MediumBanner_Show_LowEcpm,
    MediumBanner_Loaded_HighEcpm,
    MediumBanner_Loaded_MediumEcpm,
    MediumBanner_Loaded_LowEcpm,
    MediumBanner_Displayed_HighEcpm,
    MediumBanner_Displayed_MediumEcpm,
    MediumBanner_Displayed_LowEcpm,
    MediumBanner_NoInventory_HighEcpm,
    MediumBanner_NoInventory_MediumEcpm,
    MediumBanner_NoInventory_LowEcpm,
    LoadRewardedVideo_High_Ecpm,
    LoadRewardedVideo_Medium_Ecpm,
    LoadRewardedVideo_Low_Ecpm,
    ShowRewardedVideo_High_Ecpm,
    ShowRewardedVideo_Medium_Ecpm,
    ShowRewardedVideo_Low_Ecpm,
    RewardedVideo_WillDisplay_High_Ecpm,
    RewardedVideo_WillDisplay_Medium_Ecpm,
    RewardedVideo_WillDisplay_Low_Ecpm,
    RewardedVideo_Displayed_High_Ecpm,
    RewardedVideo_Displayed_Medium_Ecpm,
    RewardedVideo_Displayed_Low_Ecpm,
    RewardedVideo_NoInventory_High_Ecpm,
    RewardedVideo_NoInventory_Medium_Ecpm,
    RewardedVideo_NoInventory_Low_Ecpm,
    RewardedVideo_Closed_High_Ecpm,
    RewardedVideo_Closed_Medium_Ecpm,
    RewardedVideo_Closed_Low_Ecpm,
    RewardedVideo_Loaded_High_Ecpm,
    RewardedVideo_Loaded_Medium_Ecpm,
    RewardedVideo_Loaded_Low_Ecpm,
    RewardedAdReward_H_ECPM,
    RewardedAdReward_M_ECPM,
    RewardedAdReward_L_ECPM,
    LoadRewardedInterstitialAd_H_ECPM,
    LoadRewardedInterstitialAd_M_ECPM,
    LoadRewardedInterstitialAd_L_ECPM,
    ShowRewardedInterstitialAd_H_ECPM,
    ShowRewardedInterstitialAd_M_ECPM,
    ShowRewardedInterstitialAd_L_ECPM,
    RewardedInterstitialNoInventory_H_ECPM,
    RewardedInterstitialNoInventory_M_ECPM,
    RewardedInterstitialNoInventory_L_ECPM,
    // From here the order changes from tier within step to step within tier. Displayed, closed and
    // reward for H are 86, 87 and 88, and M starts at 89, so the same step in the next tier is 3
    // further on, not 1.
    RewardedInterstitialAdDisplayed_H_ECPM,
    RewardedInterstitialAdClosed_H_ECPM,
    RewardedInterstitialAdReward_H_ECPM,
    RewardedInterstitialAdDisplayed_M_ECPM,
    RewardedInterstitialAdClosed_M_ECPM,
    RewardedInterstitialAdReward_M_ECPM,
    RewardedInterstitialAdDisplayed_L_ECPM,
    RewardedInterstitialAdClosed_L_ECPM,
    RewardedInterstitialAdReward_L_ECPM,
};

// One row per value, indexed by the value.
struct AdmobEventEntry {
    std::string_view member;  // the enumeration member's name
    // A value without an event still needs its row, or the rows after it would answer for the
    // wrong values.
    std::string_view event;   // the analytics event name; empty when the value reports nothing
};

// The last member is 94 and counting starts at 0, hence 95. It is written by hand and must grow
// with the enumeration.
inline constexpr int kAdmobEventCount = 95;

// The span is a view with its length in its type. Its index operator does no required range check,
// so test a cast value against 0 to 94 before indexing.
std::span<const AdmobEventEntry, kAdmobEventCount> admob_event_table();
// The analytics event name of `value`; empty for values that report nothing and values outside
// the enumeration.
std::string_view admob_event_name(AdmobEvents value);
