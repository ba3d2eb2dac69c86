#pragma once
// One cross-promotion entry: where its target address and picture come from, and what arrived.

#include <memory>
#include <string>

#include "platform/web/WebClient.h"

struct Links {
    std::string name;      // label, for the scene author only
    std::string TextUrl;   // a plain-text file whose whole content is the target address
    std::string ImageUrl;  // the tile's picture
    std::string Link;      // the target address once downloaded; empty before
    std::shared_ptr<const platform::Picture> CpTexture;  // the decoded picture; empty before
};
