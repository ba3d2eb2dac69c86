/*
 * Hands a button's address unchanged to the platform's opener; no checking happens here.
 */
#include "ads/CPLink.h"

#include "platform/web/UrlOpener.h"

void CPLink::CP(const std::string& link) {
    platform::open_url(link);
}
