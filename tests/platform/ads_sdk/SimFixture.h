#pragma once
// Base of the network tests: a fresh simulation on a manual clock, and one headless frame at a
// time (the clock, then the main-thread queue).

#include <gtest/gtest.h>

#include <memory>

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/Clock.h"
#include "platform/engine/MainThread.h"

namespace adsdktest {

class SimNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ads::AdNetworks::reset();
        platform::ads::AdNetworks::use_clock(clock_);
        platform::ads::AdNetworks::set_overlay_auto_close(true);
        engine::MainThreadQueue::instance().drain();
    }
    void TearDown() override {
        platform::ads::AdNetworks::reset();
        platform::ads::AdNetworks::use_clock(std::make_shared<platform::ads::SteadyClock>());
    }
    void use(const char* profile) {
        ASSERT_TRUE(platform::ads::AdNetworks::load_profile(HH_ASSETS_DIR, profile)) << profile;
    }
    void frame(double seconds) {
        clock_->advance(seconds);
        engine::MainThreadQueue::instance().drain();
    }

    std::shared_ptr<platform::ads::ManualClock> clock_ = std::make_shared<platform::ads::ManualClock>();
};

}  // namespace adsdktest
