#pragma once
// A panel that shows the medium banner in place of small banner 1 while it is shown.

#include "platform/engine/Component.h"

class ShowBigBanner : public engine::Component {
public:
    void on_enable() override;
    void on_disable() override;
};
