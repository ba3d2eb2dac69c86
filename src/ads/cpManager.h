#pragma once
// Run-wide downloads made once at start: the cross-promotion entries' pictures and links, and
// (with isAdBackendCall) the remote ad and banner status texts. Survives scene loads; a later
// copy destroys itself. Nothing in the ad layer reads the status fields.
//
// Addresses come from settings when present, else from the scene:
//   ads.status_url, ads.banner_status_url, cross_promotion.<index>.text_url,
//   cross_promotion.<index>.image_url (index into _links, from 0).

#include <string>
#include <vector>

#include "ads/Links.h"
#include "platform/engine/Component.h"

class cpManager : public engine::Component {
public:
    static inline engine::Ref<cpManager> instance;

    std::vector<Links> _links;
    bool isAdBackendCall = false;
    std::string AdsStatusLink;
    std::string getAdsStatus;
    std::string bannerAdLink;
    std::string getBannerStatus;
    // The ad status text as a number; stays 0 when the text is not a number.
    float AdsVersionID = 0;
    // The app's version text as a number; stays 0 when it is not a single number ("1.2.3").
    float versionID = 0;

    void on_create() override;
    void on_start() override;

private:
    void apply_address_settings();
    engine::Sequence DownloadPictures();
    engine::Sequence DownloadLinks();
    engine::Sequence DownloadAdsStatus();
    engine::Sequence DownloadBannerStatus();
};
