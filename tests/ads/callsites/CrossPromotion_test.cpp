#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <functional>
#include <thread>

#include "AdScene.h"
#include "LocalHttpServer.h"
#include "ads/CPLink.h"
#include "ads/LoadCp.h"
#include "ads/cpManager.h"
#include "platform/engine/UI.h"
#include "platform/web/WebClient.h"
#include "support/WaitUntil.h"

using adtest::AdScene;
using adtest::LocalHttpServer;
using adtest::Route;
using namespace std::chrono_literals;

namespace {

// 2x1 so a width/height mix-up shows.
const std::vector<unsigned char> kPixels = {200, 10, 10, 255, /**/ 10, 200, 10, 128};

// Encodes kPixels in memory. PNG is lossless, so the tests can compare a downloaded picture byte
// for byte with the source, including the alpha of 128.
std::string png() {
    std::string out;
    // The writer hands its output to a callback, which appends to the string passed as context.
    // The size arguments are width 2, height 1 and 4 channels, with 2 * 4 = 8 bytes per row.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &out, 2, 1, 4, kPixels.data(), 2 * 4);
    return out;
}

// Used both for the served text and for the expected link, so the two cannot drift apart.
std::string app_link(int i) {
    return "https://apps.example/herd-" + std::to_string(i);
}

std::map<std::string, Route> routes() {
    std::map<std::string, Route> r;
    for (int i = 0; i < 3; ++i) {
        r["/cp" + std::to_string(i) + ".png"] = {200, png()};
        r["/cp" + std::to_string(i) + ".txt"] = {200, app_link(i)};
    }
    // The delay keeps this link outstanding after the first frame, which gives a test time to tap
    // too early.
    r["/slow.txt"] = {200, app_link(7), 300ms};
    r["/file.txt"] = {200, "file:///etc/passwd"};
    // Answers 200 with a body that is no picture, so a failure here comes from decoding and not
    // from the status.
    r["/words.png"] = {200, "no picture here"};
    r["/banner.txt"] = {200, "on"};
    return r;
}

// A tile: the root carries LoadCp; its child "Picture" carries the picture element and the button,
// and the picture's child "Badge" is shown with the picture.
struct Tile {
    LoadCp* tile;
    engine::Image* image;
    engine::Button* button;
    engine::SceneObject* badge;
    // shown() and hidden() are not opposites. Each needs all three parts to agree, so a
    // half-switched tile, such as a visible picture with a dead button, fails both.
    bool shown() const { return image->enabled() && button->interactable && badge->active_self(); }
    bool hidden() const { return !image->enabled() && !button->interactable && !badge->active_self(); }
};

class CrossPromotion : public AdScene {
protected:
    CrossPromotion() : server_(routes()) {
        // Records the address and reports success, so no browser opens. The base fixture removes
        // the launcher again when the test ends.
        platform::set_url_launcher([this](const std::string& url) {
            launched_.push_back(url);
            return true;
        });
    }

    // Entries 0..n-1 addressed through settings (the run's configuration) unless `addresses` are
    // given, which are then authored on the scene's entries: {text path, picture path} each.
    cpManager* make_manager(int entries, bool backend = false,
                            std::vector<std::pair<std::string, std::string>> addresses = {}) {
        auto* manager = add_inactive<cpManager>("CrossPromotion");
        // Copied before activation, as it decides whether the status texts are requested at all.
        manager->isAdBackendCall = backend;
        for (int i = 0; i < entries; ++i) {
            Links entry;
            entry.name = "app " + std::to_string(i);
            const std::string n = std::to_string(i);
            if (addresses.empty()) {
                // For i = 1 the key is "cross_promotion.1.text_url" and the value is the server's
                // address of /cp1.txt. The entry's own address fields stay empty in this branch.
                engine::Settings::set("cross_promotion." + n + ".text_url", server_.url("/cp" + n + ".txt"));
                engine::Settings::set("cross_promotion." + n + ".image_url", server_.url("/cp" + n + ".png"));
            } else {
                // The list is indexed by entry number, so when it is given it needs at least as
                // many pairs as there are entries.
                entry.TextUrl = server_.url(addresses[i].first);
                entry.ImageUrl = server_.url(addresses[i].second);
            }
            manager->_links.push_back(entry);
        }
        // Comes last, so the manager sees its complete list of entries and the settings when it
        // wakes.
        manager->object().set_active(true);
        return manager;
    }

    Tile make_tile(int id) {
        auto* tile = add_inactive<LoadCp>("Tile" + std::to_string(id));
        engine::SceneObject* picture = engine_.create_object("Picture", &tile->object());
        auto* image = picture->add_component<engine::Image>();
        auto* button = picture->add_component<engine::Button>();
        // The button and badge start off, but the picture element is left as created, so a tile
        // that looks hidden later has switched its picture off itself.
        button->interactable = false;
        engine::SceneObject* badge = engine_.create_object("Badge", picture);
        badge->set_active(false);
        tile->CpID = id;
        // The tile is given only the picture element. It has to reach the button and the badge
        // from there.
        tile->YourRawImage = engine::Ref<engine::Image>(image);
        tile->object().set_active(true);
        return {tile, image, button, badge};
    }

    // Frames until every download sequence has finished (each waits for its request).
    void run_downloads() {
        testsupport::wait_until([&] { return engine_.waiting_sequences() == 0; },
                                [&] { engine_.tick(adtest::kFrame); }, 10s);
        ASSERT_EQ(engine_.waiting_sequences(), 0u) << "downloads did not finish in 10 s";
    }

    // Starts a server just to obtain an address, then stops it, so that a request to the returned
    // address finds nobody listening.
    std::string dead_url(const std::string& path) {
        LocalHttpServer gone({});
        gone.stop();
        return gone.url(path);
    }

    LocalHttpServer server_;
    std::vector<std::string> launched_;
};

struct SwitchCase {
    const char* name;
    bool backend;
    std::string version;
    Route status;
    std::string ads_status;
    float ads_version;
    std::string banner_status;
    float version_id;
};

class RemoteSwitch : public CrossPromotion, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RemoteSwitch, KeepsTheDownloadedTextsAndTheirNumbers) {
    const SwitchCase& c = GetParam();
    // A server of its own, since the answer changes with each case and its hits are counted
    // separately from those of the shared one.
    LocalHttpServer status_server({{"/status.txt", c.status}});
    engine::Settings::set("application.version", c.version);
    engine::Settings::set("ads.status_url", status_server.url("/status.txt"));
    engine::Settings::set("ads.banner_status_url", server_.url("/banner.txt"));
    cpManager* manager = make_manager(1, c.backend);
    frames(1);
    run_downloads();

    EXPECT_EQ(manager->getAdsStatus, c.ads_status);
    EXPECT_FLOAT_EQ(manager->AdsVersionID, c.ads_version);
    EXPECT_EQ(manager->getBannerStatus, c.banner_status);
    EXPECT_FLOAT_EQ(manager->versionID, c.version_id);
    // With the backend switch off neither status address may be contacted, while the entry below
    // still gets its link.
    EXPECT_EQ(status_server.hits("/status.txt"), c.backend ? 1 : 0);
    EXPECT_EQ(server_.hits("/banner.txt"), c.backend ? 1 : 0);
    EXPECT_EQ(manager->_links[0].Link, app_link(0)) << "the entries download either way";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteSwitch,
    ::testing::Values(SwitchCase{"whole_number", true, "1.0", {200, "2"}, "2", 2, "on", 1},
                      SwitchCase{"padded_fraction", true, "3", {200, " 2.5\n"}, " 2.5\n", 2.5f, "on", 3},
                      // Not numbers: the text is kept, the number stays 0.
                      SwitchCase{"not_numbers", true, "1.2.3", {200, "two"}, "two", 0, "on", 0},
                      // Status texts are taken whatever the answer.
                      SwitchCase{"http_404", true, "1.0", {404, "gone"}, "gone", 0, "on", 1},
                      SwitchCase{"backend_off", false, "1.0", {200, "2"}, "", 0, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossPromotion, AnUnreachableStatusServerLeavesTheNumberAtZero) {
    engine::Settings::set("ads.status_url", dead_url("/status.txt"));
    engine::Settings::set("ads.banner_status_url", dead_url("/banner.txt"));
    // No entries, so the two status requests are the only downloads, and both fail.
    cpManager* manager = make_manager(0, true);
    frames(1);
    run_downloads();
    EXPECT_EQ(manager->getAdsStatus, "");
    EXPECT_EQ(manager->AdsVersionID, 0);
    EXPECT_TRUE(engine::Console::instance().contains("cpManager: ad status \"\" is not a number"));
}

TEST_F(CrossPromotion, TilesStartedWithTheManagerShowTheirPicturesAndEachAddressIsFetchedTwice) {
    cpManager* manager = make_manager(3);
    std::vector<Tile> tiles;
    // The tiles are made before the first frame, so they start while the entries are still empty.
    for (int i = 0; i < 3; ++i) tiles.push_back(make_tile(i));
    frames(1);
    for (const Tile& t : tiles) EXPECT_TRUE(t.hidden()) << "hidden until the picture is there";
    run_downloads();

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        // Two hits per address is the expected cost when tiles start along with the manager. The
        // tile made later must not raise the count.
        EXPECT_EQ(server_.hits("/cp" + n + ".png"), 2);
        EXPECT_EQ(server_.hits("/cp" + n + ".txt"), 2);
        EXPECT_TRUE(tiles[i].shown());
        ASSERT_TRUE(tiles[i].tile->picture());
        EXPECT_EQ(tiles[i].tile->picture()->width, 2);
        EXPECT_EQ(tiles[i].tile->picture()->height, 1);
        EXPECT_EQ(tiles[i].tile->picture()->rgba, kPixels);
        ASSERT_TRUE(tiles[i].image->sprite);
        // The sprite is named after the address its picture came from.
        EXPECT_EQ(tiles[i].image->sprite->name, server_.url("/cp" + n + ".png"));
        EXPECT_EQ(manager->_links[i].Link, app_link(i));
        ASSERT_TRUE(manager->_links[i].CpTexture);
    }

    // A tile shown after the downloads uses the entry at once, without a request.
    Tile late = make_tile(1);
    // One frame is enough here and no download is awaited, because the entry already holds its
    // picture and link.
    frames(1);
    EXPECT_TRUE(late.shown());
    EXPECT_EQ(late.tile->picture(), manager->_links[1].CpTexture);
    EXPECT_EQ(server_.hits("/cp1.png"), 2);
    EXPECT_EQ(server_.hits("/cp1.txt"), 2);
    late.tile->OpenLink();
    EXPECT_EQ(launched_, std::vector<std::string>{app_link(1)});
    EXPECT_TRUE(engine::Console::instance().contains("link is " + app_link(1)));
}

// what also becomes the test's name. An empty path in either field selects a stopped server.
struct FailureCase {
    const char* what;
    std::string text_path;  // "" for an unreachable server
    std::string image_path;
};

class TileFailures : public CrossPromotion, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TileFailures, AFailedDownloadLeavesTheTileHiddenAndTheEntryEmpty) {
    const FailureCase& c = GetParam();
    // Built by hand because make_manager puts the shared server's address in front of each path
    // and so cannot express an unreachable one.
    auto* manager = add_inactive<cpManager>("CrossPromotion");
    Links entry;
    entry.TextUrl = c.text_path.empty() ? dead_url("/cp0.txt") : server_.url(c.text_path);
    entry.ImageUrl = c.image_path.empty() ? dead_url("/cp0.png") : server_.url(c.image_path);
    manager->_links.push_back(entry);
    manager->object().set_active(true);
    Tile tile = make_tile(0);
    frames(1);
    run_downloads();

    EXPECT_TRUE(tile.hidden());
    EXPECT_FALSE(tile.tile->picture());
    EXPECT_FALSE(manager->_links[0].CpTexture);
    EXPECT_EQ(manager->_links[0].Link, "");
    // With no link in the entry, a tap must neither call the launcher nor write the "link is"
    // line.
    tile.tile->OpenLink();
    EXPECT_TRUE(launched_.empty());
    EXPECT_FALSE(engine::Console::instance().contains("link is"));
}

// The last case serves its picture path with status 200, so only the decoding step can turn it
// down.
INSTANTIATE_TEST_SUITE_P(Kinds, TileFailures,
                         ::testing::Values(FailureCase{"unreachable", "", ""},
                                           FailureCase{"http 404", "/missing.txt", "/missing.png"},
                                           FailureCase{"not a picture", "/missing.txt", "/words.png"}),
                         [](const auto& info) {
                             // Googletest allows only letters, digits and underscores in these
                             // names, so the blanks are removed: "http 404" becomes "http404".
                             std::string name = info.param.what;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(CrossPromotion, ATapBeforeTheLinkArrivesOpensNothingAndTheNextTapOpensIt) {
    make_manager(1, false, {{"/slow.txt", "/cp0.png"}});
    Tile tile = make_tile(0);
    frames(1);
    // The text takes 300 ms to arrive, so after a single frame the link is still empty.
    tile.tile->OpenLink();
    EXPECT_TRUE(launched_.empty());
    EXPECT_FALSE(engine::Console::instance().contains("link is"));

    run_downloads();
    tile.tile->OpenLink();
    // Exactly one address: the early tap was dropped, not queued until the link came.
    EXPECT_EQ(launched_, std::vector<std::string>{app_link(7)});
}

TEST_F(CrossPromotion, ADownloadedAddressWithAnotherSchemeIsRefused) {
    make_manager(1, false, {{"/file.txt", "/cp0.png"}});
    Tile tile = make_tile(0);
    frames(1);
    run_downloads();
    tile.tile->OpenLink();
    EXPECT_TRUE(launched_.empty());
    // The link did arrive; it is turned down when opened, and the launcher is not called.
    EXPECT_TRUE(engine::Console::instance().contains("open_url: refused \"file:///etc/passwd\""));
}

TEST_F(CrossPromotion, CPLinkOpensOnlyWebAndStoreAddresses) {
    auto* button = engine_.create_object("More Games")->add_component<CPLink>();
    // Goes through the registry, so the test also proves that CP is registered under this name.
    const engine::MethodInfo* cp = button->type()->method("CP");
    ASSERT_NE(cp, nullptr);
    for (const char* link : {"https://apps.example/herd", "market://details?id=com.example.herd",
                             "javascript:alert(1)", "/usr/bin/xterm", "intent://scan"}) {
        engine::MethodArg arg;
        arg.value = link;
        cp->call(*button, arg);
    }
    // Two of the five links reach the launcher, in call order. Script and intent schemes and a
    // bare path are dropped.
    EXPECT_EQ(launched_, (std::vector<std::string>{"https://apps.example/herd",
                                                   "market://details?id=com.example.herd"}));
}

TEST_F(CrossPromotion, ALaterManagerDestroysItselfWithoutDownloading) {
    cpManager* first = make_manager(1);
    frames(1);
    run_downloads();
    auto* second = add_inactive<cpManager>("CrossPromotion (copy)");
    Links other;
    other.TextUrl = server_.url("/other.txt");
    other.ImageUrl = server_.url("/other.png");
    second->_links.push_back(other);
    const engine::Ref<engine::SceneObject> copy(&second->object());
    const std::size_t requests = platform::WebClient::instance().requests_made();
    second->object().set_active(true);
    // The copy starts, sees the first and goes: no request is ever asked for in its lifetime.
    ASSERT_TRUE(testsupport::wait_until([&] { return !copy; }, [&] { frames(1); }));
    frames(2);
    EXPECT_EQ(platform::WebClient::instance().requests_made(), requests);

    EXPECT_FALSE(copy);
    EXPECT_EQ(cpManager::instance.get(), first);
    EXPECT_TRUE(first->object().survives_loads());
    EXPECT_EQ(server_.hits("/other.txt") + server_.hits("/other.png"), 0);
    EXPECT_EQ(first->_links[0].TextUrl, server_.url("/cp0.txt"));
}

TEST_F(CrossPromotion, AMisconfiguredTileReportsItselfAndStaysHidden) {
    // Starts while there is no manager. The one added below does have an entry 0, yet this tile is
    // expected to stay hidden.
    Tile orphan = make_tile(0);
    frames(1);
    EXPECT_TRUE(engine::Console::instance().contains("CpID 0: no cpManager in the run"));
    make_manager(1);
    // With one entry the valid index is 0, so 4 is out of range and must be reported, not read.
    Tile outside = make_tile(4);
    frames(1);
    EXPECT_TRUE(engine::Console::instance().contains("CpID 4 is outside cpManager._links"));
    run_downloads();
    EXPECT_TRUE(orphan.hidden());
    EXPECT_TRUE(outside.hidden());
    // A tap on a tile without an entry must also be harmless and open nothing.
    outside.tile->OpenLink();
    EXPECT_TRUE(launched_.empty());
}

}  // namespace
