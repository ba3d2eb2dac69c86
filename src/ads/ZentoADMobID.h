#pragma once
// One set of advertising identifiers (editor settings). Empty strings until the scene fills them.

#include <string>

struct ZentoADMobID {
    std::string NimboId;                // the secondary network's game identifier
    std::string Nimbo_Interstitial_ID;  // its interstitial placement
    std::string Nimbo_RewardedVideo;    // its rewarded video placement
    std::string AdmobAPPID;             // the primary network's application id; not read by the game
    std::string Intersitial;            // primary interstitial unit (high eCPM)
    std::string SmallBanner_1_Medium_Ecpm;
    std::string Small_banners_1_Low_Ecpm;
    std::string SmallBanner_2_Medium_Ecpm;
    std::string Small_banners_2_Low_Ecpm;
    std::string MediumBanner_Medium_Ecpm;
    std::string MediumBanner_Low_Ecpm;
    std::string RewardedVideo;  // primary rewarded video unit (high eCPM)
    std::string RewardedInt;    // primary rewarded interstitial unit (high eCPM)
};
