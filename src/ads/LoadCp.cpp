/*
 * Fills a cross-promotion tile from the shared entry that CpID selects. At start it takes the
 * picture and the address from the entry if they are there, and otherwise downloads what is
 * lacking in separate sequences. Results are written back to the entry, where other tiles with the
 * same index find them. The entry is looked up again after each wait, because the manager may have
 * changed or gone meanwhile.
 */
#include "ads/LoadCp.h"

#include "ads/DownloadWait.h"
#include "ads/cpManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/web/UrlOpener.h"

Links* LoadCp::entry() const {
    cpManager* manager = cpManager::instance.get();
    // The negative test precedes the cast to an unsigned type. With three entries, CpID 0 to 2
    // pass, while -1 and 3 give nullptr.
    if (!manager || CpID < 0 || static_cast<std::size_t>(CpID) >= manager->_links.size()) return nullptr;
    return &manager->_links[static_cast<std::size_t>(CpID)];
}

void LoadCp::on_start() {
    // Hidden before the entry is checked, so a tile with a bad index stays hidden too.
    if (engine::Image* image = required_once(&LoadCp::YourRawImage)) image->set_enabled(false);
    const Links* e = entry();
    if (!e) {
        engine::log_error(
            "LoadCp \"" + object().path() + "\": CpID " + std::to_string(CpID) +
            (cpManager::instance ? " is outside cpManager._links" : ": no cpManager in the run"));
        return;
    }
    // Picture and address are handled independently: either may be known already while the other
    // still needs a request.
    if (e->CpTexture)
        ShowPicture(e->CpTexture);
    else
        start_sequence(DownloadPicture(e->ImageUrl));
    if (!e->Link.empty())
        link = e->Link;
    else
        start_sequence(DownloadLink(e->TextUrl));
}

void LoadCp::OpenLink() {
    const Links* e = entry();
    // Reads the entry, not the tile's own link, so an address that arrived after start is found.
    if (!e || e->Link.empty()) return;
    engine::log_info("link is " + e->Link);
    platform::open_url(e->Link);
}

// Works without an entry as well: the sprite then simply carries no name or file.
void LoadCp::ShowPicture(std::shared_ptr<const platform::Picture> picture) {
    picture_ = std::move(picture);
    engine::Image* image = required_once(&LoadCp::YourRawImage);
    if (!image) return;
    auto sprite = std::make_shared<engine::Sprite>();
    if (const Links* e = entry()) sprite->name = sprite->file = e->ImageUrl;
    image->sprite = std::move(sprite);
    image->set_enabled(true);
    if (auto* button = image->object().get_component<engine::Button>()) button->interactable = true;
    engine::set_active(image->object().child(0), true);
}

// The address is taken by value, so the suspended sequence owns its copy and does not depend on
// the entry it came from.
engine::Sequence LoadCp::DownloadPicture(std::string url) {
    const auto request = platform::WebClient::instance().get_picture(std::move(url));
    co_await wait_for_download(request);
    if (!request->ok()) co_return;
    auto downloaded = std::make_shared<const platform::Picture>(request->picture());
    // If the entry is gone the picture is still shown on this tile, just not shared.
    if (Links* e = entry()) e->CpTexture = downloaded;
    ShowPicture(std::move(downloaded));
}

engine::Sequence LoadCp::DownloadLink(std::string url) {
    const auto request = platform::WebClient::instance().get_text(std::move(url));
    co_await wait_for_download(request);
    // After a failure Link stays empty, so OpenLink keeps returning early.
    if (!request->ok()) co_return;
    engine::log_info(request->text());
    if (Links* e = entry()) e->Link = request->text();
}
