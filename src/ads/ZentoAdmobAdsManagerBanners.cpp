// The ad manager's banner slots: small banner 1, small banner 2 and the medium banner, each a
// waterfall of a medium-eCPM tier and a low-eCPM tier. A banner loads hidden and stays loaded;
// showing and hiding only change its visibility.

#include <optional>
#include <string>

#include "ads/Admob_LogHelper.h"
#include "ads/Logging.h"
#include "ads/ZentoAdmobAdsManager.h"

namespace ads = platform::ads;

// What tells the three slots apart: their views, units, flags and the lines each step writes.
struct ZentoAdmobAdsManager::BannerSlot {
    // A debug line, an event, or nothing.
    struct Note {
        // The constructors are implicit on purpose: the slot tables below can give a string
        // literal, an AdmobEvents value or {} directly, and {} makes write() do nothing.
        Note() = default;
        Note(const char* debug_line) : line(debug_line) {}
        Note(AdmobEvents logged) : event(logged) {}
        // Not copied, so it has to point at text that outlives the slot; the tables use string
        // literals.
        const char* line = nullptr;
        std::optional<AdmobEvents> event;
    };

    // Pointers to members, not references: a slot is one process-wide table, while the views,
    // identifiers and positions belong to a particular manager and are reached as
    // this->*slot.medium_view.
    std::unique_ptr<ads::BannerView> ZentoAdmobAdsManager::*medium_view;
    std::unique_ptr<ads::BannerView> ZentoAdmobAdsManager::*low_view;
    std::string ZentoADMobID::*medium_unit;
    std::string ZentoADMobID::*low_unit;
    // show_small_banner dereferences this without a check, so a slot with a null position must be
    // shown some other way, as ShowMediumBanner does for the medium banner.
    ads::AdPosition ZentoAdmobAdsManager::*position;  // null: created at the bottom left
    ads::AdSize size;
    // References to process-wide flags, so a change made by a handler is what the next load or
    // show sees. medium_tier is tested first; a failed medium load turns the pair from true/false
    // to false/true.
    bool& medium_tier;
    bool& low_tier;
    bool& ready;
    AdsLoadingStatus& status;
    // Holds one entry for each medium load that still needs a way down to the low tier. Raising it
    // runs the entries but leaves them in the list; only unsubscribe takes them out.
    FallbackEvent& fallback;
    // Also the key of the slot's fallback entries: subscribe and unsubscribe must be given this
    // same operation, or the entries do not compare equal and stay in the list.
    LoadOperation load;
    LoadOperation hide;
    // Must not be Loading, because load_banner refuses a slot in that state and the low tier could
    // then never be requested.
    AdsLoadingStatus failed_status;  // after a failed load of either tier
    bool medium_error_on_console;    // the medium tier's load error is a console line (error level unless no
                                     // fill)
    bool low_loaded_unsubscribes;
    bool medium_rectangle;  // writes the landing-page lines
    Note load_medium, load_low, medium_loaded, medium_failed, low_loaded, low_failed;
    // "Before", "between" and "after" give the moment relative to the view's Show call.
    // ShowMediumBanner does not read these and sends its own events.
    Note show_medium_before, show_medium_after, show_low_between, show_low_after;
    Note hide_medium_before, hide_medium_after, hide_low_before;

    // The slot steps call this directly, the view handlers only from within on_main_thread, so
    // these notes come from the main thread.
    static void write(const Note& note) {
        if (note.line) Logging::Log(note.line);
        if (note.event) Admob_LogHelper::LogSender(*note.event);
    }
};

auto ZentoAdmobAdsManager::first_small_banner() -> const BannerSlot& {
    // Built on the first call and kept until the process ends, which lets view handlers and queued
    // steps hold a plain pointer to it. Designated initializers must keep the order in which the
    // struct declares its fields.
    static const BannerSlot slot{
        .medium_view = &ZentoAdmobAdsManager::SmallBanner_L_Medium_Ecpm,
        .low_view = &ZentoAdmobAdsManager::SmallBanner_L_Low_ECPM,
        .medium_unit = &ZentoADMobID::SmallBanner_1_Medium_Ecpm,
        .low_unit = &ZentoADMobID::Small_banners_1_Low_Ecpm,
        .position = &ZentoAdmobAdsManager::banner1,
        .size = ads::AdSize::Banner,
        .medium_tier = FirstBanner_Medium_Ecpm,
        .low_tier = FirstBanner_Low_Ecpm,
        .ready = isSmallBannerLoadedFirst,
        .status = smallBannerStatus,
        .fallback = First_Small_Banner_Low_Ecpm,
        .load = &ZentoAdmobAdsManager::Load_SmallBanner1,
        .hide = &ZentoAdmobAdsManager::Hide_SmallBanner1Event,
        .failed_status = AdsLoadingStatus::NoInventory,
        .medium_error_on_console = true,
        .low_loaded_unsubscribes = false,
        .medium_rectangle = false,
        .load_medium = "FirstSmallBanner_M_Ecpm",
        .load_low = "FirstSmallBanner_L_Ecpm",
        .medium_loaded = "FirstSmallBanner_M_Loaded_Ecpm",
        .medium_failed = "FirstSmallBanner_M_Fail_Ecpm",
        .low_loaded = "FirstSmallBanner_l_Loaded_Ecpm",
        .low_failed = "FirstSmallBanner_l_Fail_Ecpm",
        .show_medium_before = "Zento >> FirstBanner_Medium_Ecpm_Show",
        .show_medium_after = {},
        .show_low_between = "Zento >> SmallBanner_First_ECPM_Show",
        .show_low_after = {},
        .hide_medium_before = {},
        .hide_medium_after = "Admob:smallBanner:Hide_M_Ecpm",
        .hide_low_before = "Admob:smallBanner:Hide_L_Ecpm",
    };
    return slot;
}

auto ZentoAdmobAdsManager::second_small_banner() -> const BannerSlot& {
    // Differs from small banner 1 in behaviour at two points: a medium load error goes to the
    // debug log, not the console, and a loaded low tier removes the fallback entry.
    static const BannerSlot slot{
        .medium_view = &ZentoAdmobAdsManager::SmallBanner_R_Medium_Ecpm,
        .low_view = &ZentoAdmobAdsManager::SmallBanner_R_Low_ECPM,
        .medium_unit = &ZentoADMobID::SmallBanner_2_Medium_Ecpm,
        .low_unit = &ZentoADMobID::Small_banners_2_Low_Ecpm,
        .position = &ZentoAdmobAdsManager::banner2,
        .size = ads::AdSize::Banner,
        .medium_tier = SecondBanner_Medium_Ecpm,
        .low_tier = SecondBanner_Low_Ecpm,
        .ready = isSmallBannerLoadedSecond,
        .status = small2ndBannerStatus,
        .fallback = Second_Small_banner_Low_Ecpm,
        .load = &ZentoAdmobAdsManager::Load_SmallBanner2,
        .hide = &ZentoAdmobAdsManager::Hide_SmallBanner2Event,
        .failed_status = AdsLoadingStatus::NoInventory,
        .medium_error_on_console = false,
        .low_loaded_unsubscribes = true,
        .medium_rectangle = false,
        .load_medium = "SecondSmallBanner_M_Ecpm",
        .load_low = "SecondSmallBanner_L_Ecpm",
        .medium_loaded = "2ndSmallBanner_M_Loaded_Ecpm",
        .medium_failed = "2ndSmallBanner_M_Failed_Ecpm",
        .low_loaded = "2ndSmallBanner_l_Loaded_Ecpm",
        .low_failed = "2ndSmallBanner_l_Fail_Ecpm",
        .show_medium_before = {},
        .show_medium_after = "SecondBanner_Medium__Ecpm_Show",
        .show_low_between = {},
        .show_low_after = "SecondBanner_Low_Ecpm_Show",
        .hide_medium_before = {},
        .hide_medium_after = "Admob:smallBanner:Hide_M_Ecpm",
        .hide_low_before = "Admob:smallBanner:Hide_L_Ecpm",
    };
    return slot;
}

auto ZentoAdmobAdsManager::medium_banner() -> const BannerSlot& {
    // The only slot without a position of its own, since the caller of ShowMediumBanner chooses
    // one, and the only one with landing-page handlers. A failed load leaves it NotLoaded instead
    // of NoInventory.
    static const BannerSlot slot{
        .medium_view = &ZentoAdmobAdsManager::MediumBannerMediumEcpm,
        .low_view = &ZentoAdmobAdsManager::MediumBannerLowEcpm,
        .medium_unit = &ZentoADMobID::MediumBanner_Medium_Ecpm,
        .low_unit = &ZentoADMobID::MediumBanner_Low_Ecpm,
        .position = nullptr,
        .size = ads::AdSize::MediumRectangle,
        .medium_tier = MediumBanner_Medium_Ecpm,
        .low_tier = MediumBanner_Low_Ecpm,
        .ready = isMediumBannerLoaded,
        .status = mediumBannerStatus,
        .fallback = MediumbannerLowEcpm,
        .load = &ZentoAdmobAdsManager::LoadMediumBanner,
        .hide = &ZentoAdmobAdsManager::HideMediumBannerEvent,
        .failed_status = AdsLoadingStatus::NotLoaded,
        .medium_error_on_console = false,
        .low_loaded_unsubscribes = false,
        .medium_rectangle = true,
        .load_medium = AdmobEvents::MediumBanner_Load_MediumEcpm,
        .load_low = AdmobEvents::MediumBanner_Load_LowEcpm,
        .medium_loaded = AdmobEvents::MediumBanner_Loaded_MediumEcpm,
        .medium_failed = AdmobEvents::MediumBanner_NoInventory_MediumEcpm,
        .low_loaded = AdmobEvents::MediumBanner_Loaded_LowEcpm,
        .low_failed = AdmobEvents::MediumBanner_NoInventory_LowEcpm,
        .show_medium_before = {},
        .show_medium_after = {},
        .show_low_between = {},
        .show_low_after = {},
        .hide_medium_before = "Admob:mediumBanner:Hide_M_Ecpm",
        .hide_medium_after = {},
        .hide_low_before = {},
    };
    return slot;
}

// ---- operations ------------------------------------------------------------------------------

bool ZentoAdmobAdsManager::IsSmallFirstBannerReady() {
    // Set when either tier loads and cleared when the current tier fails. Hiding the banner does
    // not change it.
    return isSmallBannerLoadedFirst;
}
bool ZentoAdmobAdsManager::IsSecondBannerReady() {
    return isSmallBannerLoadedSecond;
}
bool ZentoAdmobAdsManager::IsMediumBannerReady() {
    return isMediumBannerLoaded;
}

// Called from outside and also by the slot's fallback event: after a medium failure the raise
// comes back in here, and the changed tier flags lead the same call to the low tier.
void ZentoAdmobAdsManager::Load_SmallBanner1() {
    load_banner(first_small_banner());
}
void ZentoAdmobAdsManager::Load_SmallBanner2() {
    load_banner(second_small_banner());
}
void ZentoAdmobAdsManager::LoadMediumBanner() {
    load_banner(medium_banner());
}

void ZentoAdmobAdsManager::Show_SmallBanner1() {
    show_small_banner(first_small_banner());
}
void ZentoAdmobAdsManager::Show_SmallBanner2() {
    show_small_banner(second_small_banner());
}
void ZentoAdmobAdsManager::ShowBanner() {
    Show_SmallBanner1();
}

void ZentoAdmobAdsManager::Hide_SmallBanner1Event() {
    hide_banner(first_small_banner());
}
void ZentoAdmobAdsManager::Hide_SmallBanner2Event() {
    hide_banner(second_small_banner());
}
void ZentoAdmobAdsManager::HideMediumBannerEvent() {
    hide_banner(medium_banner());
}

namespace {

// Setting the position on every show lets it differ from the one the view was created with: a
// medium banner created at the bottom left moves to the position passed in here.
void present(ads::BannerView& view, ads::AdPosition position) {
    view.Hide();
    view.Show();
    view.SetPosition(position);
}

}  // namespace

void ZentoAdmobAdsManager::ShowMediumBanner(ads::AdPosition pos) {
    // Until the primary network has reported an adapter ready, the request is dropped, not queued;
    // the caller has to ask again.
    if (!isAdmobInitialized) return;
    // Never hidden first and never loaded from here.
    try {
        // The tier flags choose the view, not the ready flag. The event is sent before the view is
        // checked, so it records the request even when no view exists yet.
        if (MediumBanner_Medium_Ecpm) {
            Admob_LogHelper::LogSender(AdmobEvents::MediumBanner_Show_MediumEcpm);
            if (MediumBannerMediumEcpm) present(*MediumBannerMediumEcpm, pos);
        } else if (MediumBanner_Low_Ecpm) {
            Admob_LogHelper::LogSender(AdmobEvents::MediumBanner_Show_LowEcpm);
            if (MediumBannerLowEcpm) present(*MediumBannerLowEcpm, pos);
        }
    } catch (const std::exception& error) {
        Logging::Log(std::string("Medium Banner Error: ") + error.what());
    }
}

// ---- slot steps ------------------------------------------------------------------------------

void ZentoAdmobAdsManager::load_banner(const BannerSlot& slot) {
    // Banner loads do not wait for initialization and never mark their slot as loading.
    if (slot.ready || slot.status == AdsLoadingStatus::Loading || !online()) return;
    // Not an owner: the manager's view field keeps the object alive, this only carries it to the
    // common ending below.
    ads::BannerView* view = nullptr;
    if (slot.medium_tier) {
        // A medium view still loading is replaced below and its result never arrives: the
        // fallback entry its load added goes with it, so a later failure runs the low tier once.
        if (this->*slot.medium_view) slot.fallback.unsubscribe(*this, slot.load);
        // With one medium load of this manager still pending, the entry count goes 1, 0, 1 here
        // and not to 2. The low branch adds no entry, having no tier below it.
        slot.fallback.subscribe(*this, slot.load);
        BannerSlot::write(slot.load_medium);
        view = &create_view(slot, true);
        // Handlers are attached before LoadAd because the answer arrives on another thread and
        // could otherwise come before there is anything to receive it.
        register_medium_tier(slot, *view);
    } else if (slot.low_tier) {
        BannerSlot::write(slot.load_low);
        view = &create_view(slot, false);
        register_low_tier(slot, *view);
    } else {
        return;
    }
    view->LoadAd(ads::AdRequest{});
    // Keeps the banner off the screen when its ad arrives; it appears only through a show
    // operation.
    view->Hide();
}

ads::BannerView& ZentoAdmobAdsManager::create_view(const BannerSlot& slot, bool medium_tier) {
    // A reference to the manager's own field, so the assignment below replaces the stored view.
    // The new view is fully built before the old one is destroyed.
    std::unique_ptr<ads::BannerView>& field = this->*(medium_tier ? slot.medium_view : slot.low_view);
    const std::string& unit = ADMOB_ID.*(medium_tier ? slot.medium_unit : slot.low_unit);
    const ads::AdPosition position = slot.position ? this->*slot.position : ads::AdPosition::BottomLeft;
    // A new load of a tier replaces its view; the old one goes with its pending events, so no
    // view the manager has lost track of can stay on screen.
    field = std::make_unique<ads::BannerView>(unit, slot.size, position);
    // Valid until the next load of the same tier or the end of the manager, whichever comes first;
    // callers must not store it.
    return *field;
}

// Hides both tiers before anything else, even before the initialization check, so an early return
// leaves the slot hidden. This also keeps an old medium view from staying up beside the low one
// after a fallback.
void ZentoAdmobAdsManager::show_small_banner(const BannerSlot& slot) {
    try {
        (this->*slot.hide)();
        if (!isAdmobInitialized) return;
        // The view is shown whether or not its ad has finished loading.
        if (slot.medium_tier) {
            // Null until this tier's first load. The show then ends quietly, without starting a
            // load.
            ads::BannerView* view = (this->*slot.medium_view).get();
            if (!view) return;
            BannerSlot::write(slot.show_medium_before);
            present(*view, this->*slot.position);
            BannerSlot::write(slot.show_medium_after);
        } else if (slot.low_tier) {
            ads::BannerView* view = (this->*slot.low_view).get();
            if (!view) return;
            // The steps of present() written out, because the debug line has to fall between Hide
            // and Show.
            view->Hide();
            BannerSlot::write(slot.show_low_between);
            view->Show();
            view->SetPosition(this->*slot.position);
            BannerSlot::write(slot.show_low_after);
        } else {
            (this->*slot.load)();
        }
    } catch (const std::exception& error) {
        // An exception stops here as a debug line and does not reach the caller. As the hide ran
        // first, the banner may be left hidden.
        Logging::Log(std::string("Small Banner Error: ") + error.what());
    }
}

// Goes through both views because after a fallback the failed medium view still exists next to the
// low one. Readiness and status stay as they are, so a hidden banner can be shown again without a
// new load.
void ZentoAdmobAdsManager::hide_banner(const BannerSlot& slot) {
    if (ads::BannerView* view = (this->*slot.medium_view).get()) {
        BannerSlot::write(slot.hide_medium_before);
        view->Hide();
        BannerSlot::write(slot.hide_medium_after);
    }
    if (ads::BannerView* view = (this->*slot.low_view).get()) {
        BannerSlot::write(slot.hide_low_before);
        view->Hide();
    }
}

// ---- view handlers ---------------------------------------------------------------------------
// They run on the SDK's callback thread and only while their view exists (destroying a view
// waits for its running handlers and drops the pending ones), so they may hold the view itself.

namespace {

void log_response(const ads::BannerView& view) {
    Logging::Log("Banner view loaded an ad with response : " + view.GetResponseInfo().ToString());
}

std::string load_error_line(const ads::LoadAdError& error) {
    return "Banner view failed to load an ad with error : " + error.ToString();
}

}  // namespace

// Each handler works in two stages: it writes the SDK's answer at once on the callback thread,
// then hands the change of flags and status to the main thread, where the load and show operations
// read them.
void ZentoAdmobAdsManager::register_medium_tier(const BannerSlot& slot, ads::BannerView& view) const {
    const BannerSlot* s = &slot;
    // The view pointer is used only inside the handler itself. The queued step captures just the
    // slot, because a new load may have replaced the view by the time the step runs.
    view.OnBannerAdLoaded = [manager = self(), s, v = &view] {
        log_response(*v);
        // The step checks the tier again when it runs: if the slot has moved to the low tier
        // meanwhile, a late medium success must not mark it ready.
        on_main_thread(manager, [s](ZentoAdmobAdsManager& m) {
            if (!s->medium_tier) return;
            s->status = AdsLoadingStatus::Loaded;
            // The medium tier has delivered, so the entry that would have started the low tier is
            // withdrawn.
            s->fallback.unsubscribe(m, s->load);
            s->ready = true;
            BannerSlot::write(s->medium_loaded);
        });
    };
    view.OnBannerAdLoadFailed = [manager = self(), s](const ads::LoadAdError& error) {
        // A no-fill is an ordinary outcome (the waterfall goes on to the low tier): it goes to the
        // console unsilenced like the other errors, but not at error level.
        if (s->medium_error_on_console && error.GetCode() == ads::AdErrorCode::NoFill)
            Logging::Console(load_error_line(error));
        else if (s->medium_error_on_console)
            Logging::ConsoleError(load_error_line(error));
        else
            Logging::Log(load_error_line(error));
        on_main_thread(manager, [s](ZentoAdmobAdsManager&) {
            // Tiers only move from medium to low: a later medium failure changes nothing.
            if (!s->medium_tier) return;
            // Everything up to the raise prepares the load it triggers: ready must be false or
            // load_banner returns at once, and the tier flags must have changed or it would
            // request the medium tier again.
            s->ready = false;
            s->medium_tier = false;
            s->low_tier = true;
            s->status = s->failed_status;
            BannerSlot::write(s->medium_failed);
            // Runs load_banner again for each subscribed manager, now with the flags at
            // false/true, so a low view is created. If the device is offline at this moment
            // nothing is requested, but the low tier stays selected for the next load call.
            s->fallback.raise();
        });
    };
    if (!slot.medium_rectangle) return;
    register_page_lines(
        view,
        [s](ZentoAdmobAdsManager& m) {
            if (!s->medium_tier) return;
            Admob_LogHelper::LogSender(AdmobEvents::MediumBanner_Displayed_MediumEcpm);
            // Usually the successful load has already removed the entry; unsubscribing again is
            // harmless, as it does nothing when no equal entry is left.
            s->fallback.unsubscribe(m, s->load);
        },
        [s](ZentoAdmobAdsManager& m) { s->fallback.unsubscribe(m, s->load); });
}

// Unlike the medium handlers these do not test a tier flag: no lower tier exists that a late
// answer could disturb.
void ZentoAdmobAdsManager::register_low_tier(const BannerSlot& slot, ads::BannerView& view) const {
    const BannerSlot* s = &slot;
    view.OnBannerAdLoaded = [manager = self(), s, v = &view] {
        log_response(*v);
        on_main_thread(manager, [s](ZentoAdmobAdsManager& m) {
            s->status = AdsLoadingStatus::Loaded;
            s->ready = true;
            // Raising the event did not consume the entry left by the failed medium load. For
            // small banner 2 it is removed here, taking this manager's count from 1 back to 0.
            if (s->low_loaded_unsubscribes) s->fallback.unsubscribe(m, s->load);
            BannerSlot::write(s->low_loaded);
        });
    };
    // The end of the waterfall: nothing is raised and nothing retried.
    view.OnBannerAdLoadFailed = [manager = self(), s](const ads::LoadAdError& error) {
        Logging::Log(load_error_line(error));
        on_main_thread(manager, [s](ZentoAdmobAdsManager&) {
            // The tier flags are left alone, so the slot stays on the low tier and a later load
            // call requests that tier again.
            s->ready = false;
            s->status = s->failed_status;
            BannerSlot::write(s->low_failed);
        });
    };
    if (!slot.medium_rectangle) return;
    register_page_lines(
        view,
        [](ZentoAdmobAdsManager&) {
            Admob_LogHelper::LogSender(AdmobEvents::MediumBanner_Displayed_LowEcpm);
        },
        [](ZentoAdmobAdsManager&) { Logging::Log("Zento >> Admob:mediumBanner:Closed"); });
}

// Takes the steps by value and moves them into the handlers, which live as long as the view. Only
// the opened and closed handlers reach the manager; the other three just write a line.
void ZentoAdmobAdsManager::register_page_lines(ads::BannerView& view, Step opened, Step closed) const {
    view.OnAdPaid = [](const ads::AdValue& value) {
        Logging::Log("Banner view paid " + std::to_string(value.Value) + " " + value.CurrencyCode + ".");
    };
    view.OnAdImpressionRecorded = [] { Logging::Log("Banner view recorded an impression."); };
    view.OnAdClicked = [] { Logging::Log("Banner view was clicked."); };
    view.OnAdFullScreenContentOpened = [manager = self(), opened = std::move(opened)] {
        Logging::Log("Banner view full screen content opened.");
        // Passes a copy and keeps its own, since the page can be opened more than once during the
        // life of one view.
        on_main_thread(manager, opened);
    };
    view.OnAdFullScreenContentClosed = [manager = self(), closed = std::move(closed)] {
        Logging::Log("Banner view full screen content closed.");
        on_main_thread(manager, closed);
    };
}
