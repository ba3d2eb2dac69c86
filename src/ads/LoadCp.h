#pragma once
// One cross-promotion tile: shows its entry's downloaded picture and opens the entry's
// downloaded address when tapped. Entries are shared through cpManager::instance, so a tile
// shown after the downloads finished needs no request of its own.

#include <memory>
#include <string>

#include "ads/Links.h"
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

class LoadCp : public engine::Component {
public:
    // Index of the tile's entry in cpManager::_links.
    int CpID = 0;
    // The picture element; its object carries the tile's button, and its first child is shown
    // with the picture. Hidden until a picture is there.
    engine::Ref<engine::Image> YourRawImage;

    void on_start() override;
    // Button handler: opens the entry's link; nothing while the entry has none.
    void OpenLink();

    // The decoded pixels the tile shows; empty until shown.
    const std::shared_ptr<const platform::Picture>& picture() const { return picture_; }

private:
    // The tile's entry; nullptr without a manager or with CpID outside its entries.
    Links* entry() const;
    void ShowPicture(std::shared_ptr<const platform::Picture> picture);
    engine::Sequence DownloadPicture(std::string url);
    engine::Sequence DownloadLink(std::string url);

    std::string link;  // the entry's link when it was already known at start
    std::shared_ptr<const platform::Picture> picture_;
};
