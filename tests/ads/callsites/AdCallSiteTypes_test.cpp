#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AdScene.h"
#include "ads/LoadCp.h"
#include "platform/engine/SceneLoader.h"

using adtest::AdScene;
using testsupport::RecordingAds;

namespace {

namespace fs = std::filesystem;

// Every call-site component with its fields as a scene author writes them, and the button and
// event wiring that names their operations.
const char* kScene = R"({
  "format": 1, "name": "AdWiring",
  "objects": [
    { "id": "ads", "name": "AdsManager", "components": [ { "type": "RecordingAds" } ] },
    { "id": "menu", "name": "Menu", "components": [ { "type": "AdCallingFn", "IsGamePlay": true } ] },
    { "id": "panel", "name": "Panel", "active": false, "components": [ { "type": "callingAdsFun" } ] },
    { "id": "pause", "name": "Pause", "active": false, "components": [ { "type": "ShowBigBanner" } ] },
    { "id": "prize", "name": "Prize", "active": false },
    { "id": "shop", "name": "Shop", "components": [
        { "type": "showAD", "reward": "@prize" },
        { "type": "Button", "on_click": [ { "target": "@shop/showAD", "method": "bigBanner" } ] } ] },
    { "id": "loading", "name": "LoadingAd", "active": false, "components": [
        { "type": "LoadingAds", "handler": "@ads/RecordingAds", "IsTimeScaled": true } ] },
    { "id": "cp", "name": "CrossPromotion", "components": [
        { "type": "cpManager", "isAdBackendCall": false, "AdsStatusLink": "", "bannerAdLink": "",
          "getAdsStatus": "", "getBannerStatus": "", "AdsVersionID": 0, "versionID": 0,
          "_links": [ { "name": "Farm Tycoon", "TextUrl": "", "ImageUrl": "", "Link": "" } ] } ] },
    { "id": "tile", "name": "Tile", "components": [ { "type": "LoadCp", "CpID": 0, "YourRawImage": "@tile.picture/Image" } ],
      "children": [ { "id": "tile.picture", "name": "Picture", "components": [
          { "type": "Image" },
          { "type": "Button", "on_click": [ { "target": "@tile/LoadCp", "method": "OpenLink" } ] } ] } ] },
    { "id": "more", "name": "MoreGames", "components": [
        { "type": "CPLink" },
        { "type": "Button", "on_click": [ { "target": "@more/CPLink", "method": "CP", "arg": "https://apps.example/more" } ] } ] }
  ]
})";

class Registration : public AdScene {
protected:
    Registration() {
        // Process id and test name keep the files apart when several tests run at the same time.
        path_ = fs::temp_directory_path() /
                ("hh_ad_wiring_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    }
    // Removing a file that does not exist is no error, so a test that writes no scene can use this
    // fixture too.
    ~Registration() override { fs::remove(path_); }

    std::vector<std::string> write_and_check(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the check reads it.
        std::ofstream(path_) << text;
        // Returns the problems found, so an empty list means that every type, field and method
        // named in the scene was accepted.
        return engine::check_scene_file(engine_, path_.string());
    }

    fs::path path_;
};

TEST_F(Registration, ASceneNamingEveryFieldAndOperationLoadsAndIsWired) {
    ASSERT_EQ(write_and_check(kScene), std::vector<std::string>{});
    std::vector<std::string> opened;
    platform::set_url_launcher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ASSERT_TRUE(engine_.load_scene_file(path_.string()));
    frames(1);

    auto* ads = engine::find_first<RecordingAds>();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->take(), (std::vector<std::string>{"LoadInterstitialAd", "Show_SmallBanner2"}));
    engine_.object_by_id("shop")->get_component<engine::Button>()->click();
    EXPECT_EQ(ads->take(), std::vector<std::string>{"ShowMediumBanner(Center)"});
    engine_.object_by_id("more")->get_component<engine::Button>()->click();
    EXPECT_EQ(opened, std::vector<std::string>{"https://apps.example/more"});
    ASSERT_TRUE(cpManager::instance);
    ASSERT_EQ(cpManager::instance->_links.size(), 1u);
    EXPECT_EQ(cpManager::instance->_links[0].name, "Farm Tycoon");
    EXPECT_TRUE(engine_.object_by_id("tile")->get_component<LoadCp>()->YourRawImage);
    EXPECT_EQ(engine_.object_by_id("loading")->get_component<LoadingAds>()->handler.get(), ads);
}

TEST_F(Registration, ScriptGlobalsShowTheLiveManagerAndTheLoadingCallback) {
    auto& reg = engine::Registry::instance();
    const engine::GlobalInfo* manager = reg.find_global("cpManager.instance");
    const engine::GlobalInfo* notify = reg.find_global("LoadingAds.Notify");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(notify, nullptr);

    // The global reads null until a manager is active; afterwards it names the object and
    // component in the form scene files use for references.
    EXPECT_TRUE(manager->get().is_null());
    auto* cp = add_inactive<cpManager>("CrossPromotion");
    cp->object().set_active(true);
    EXPECT_EQ(manager->get(), "@CrossPromotion/cpManager");
    // set() returns an error text, and an empty text means success. The instance cannot be
    // replaced from a script, not even with null.
    EXPECT_NE(manager->set(nullptr), "");

    EXPECT_EQ(notify->get(), false);
    LoadingAds::Notify = [] {};
    EXPECT_EQ(notify->get(), true);
    // A script sees only whether a callback is set. It may clear it with false, but true is
    // refused, as it carries no function to store.
    EXPECT_NE(notify->set(true), "");
    EXPECT_EQ(notify->set(false), "");
    EXPECT_FALSE(LoadingAds::Notify);
}

}  // namespace
