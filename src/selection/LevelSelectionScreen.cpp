/*
 * Builds the mode and level selection screen and turns taps into stored state. At start it
 * collects and sorts the buttons of each panel, ties each button to its list position, and then
 * sets the locks from the save counters and unlock keys. The lists have to be filled before
 * LevelsInit, because locking works on them. A mode tap goes through playMode, which opens a panel
 * or starts level 0; a level tap ends in start_level, which a derived screen can override.
 */
#include "selection/LevelSelectionScreen.h"

#include <algorithm>
#include <charconv>

#include "frontend/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "progress/ProgressKeys.h"
#include "progress/SaveData.h"

namespace {

namespace keys = progress_keys;
using ButtonList = LevelSelectionScreen::ButtonList;

// Children of a level button: the look of an open button, then the lock icon.
constexpr std::size_t kOpenLook = 0;
constexpr std::size_t kLockIcon = 1;

// Open only on an exact match with kModeOpen; a key that was never stored reads as 0.
bool mode_open(std::string_view key) {
    return engine::Prefs::get_int(key, 0) == keys::kModeOpen;
}

// The whole number an object is named by ("12", "-3"); nothing for any other name.
std::optional<long long> name_number(const std::string& name) {
    long long n = 0;
    const char* last = name.data() + name.size();
    // from_chars accepts neither leading spaces nor a plus sign, and the end check below rejects
    // trailing text: "007" gives 7, while "12a", "+3" and a number too large for long long give
    // nothing.
    const auto [end, error] = std::from_chars(name.data(), last, n);
    if (name.empty() || error != std::errc() || end != last) return std::nullopt;
    return n;
}

// Ascending by name number, equal numbers in found order. A button whose name is not a whole
// number is reported and goes after the numbered ones rather than breaking the order.
void sort_by_name(ButtonList& buttons, std::string_view list) {
    std::vector<std::pair<std::optional<long long>, engine::Ref<engine::Button>>> keyed;
    for (const auto& b : buttons) {
        // An empty reference gets no number and no message, and so ends up among the unnumbered
        // entries.
        std::optional<long long> number;
        if (b) {
            number = name_number(b->object().name());
            if (!number)
                engine::log_error(std::string(list) + ": button \"" + b->object().path() +
                                  "\" is not named by a whole number; it sorts after the numbered ones");
        }
        keyed.emplace_back(number, b);
    }
    // Entries without a number form one group behind the numbered ones, which keeps the comparison
    // a strict weak ordering, as stable_sort requires. Names "10", "x", "2" come out as "2", "10",
    // "x".
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (!a.first || !b.first) return a.first.has_value() && !b.first.has_value();
        return *a.first < *b.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) buttons[i] = keyed[i].second;
}

// Sets whether a button reacts and switches one of its child objects. An empty reference is
// skipped; a missing child is logged, but interactable has been set by then.
void set_button(const engine::Ref<engine::Button>& ref, bool interactable, std::size_t child,
                bool child_active) {
    engine::Button* button = ref.get();
    if (!button) return;
    button->interactable = interactable;
    if (engine::SceneObject* c = button->object().child(child))
        c->set_active(child_active);
    else
        engine::log_error("level button \"" + button->object().path() + "\" has no child " +
                          std::to_string(child) + " (open look, then lock icon)");
}

// Locked screens: a level is open when below both the mode's counter and `playable`.
void lock_by_counter(ButtonList& buttons, int counter, int playable) {
    // All are locked first, so the loop below only has to open some. With playable 6, a counter of
    // 3 opens indices 0 to 2, a counter of 9 opens 0 to 5, and a counter of 0 opens none.
    for (const auto& b : buttons) set_button(b, false, kLockIcon, true);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Signed, so that a negative counter compares as below index 0 and opens nothing instead
        // of turning into a huge unsigned value.
        const auto index = static_cast<long long>(i);
        if (index < counter && index < playable) set_button(buttons[i], true, kLockIcon, false);
    }
}

// Unlocked screens: every level below `playable` is open.
void open_below(ButtonList& buttons, int playable) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Buttons at or above the limit only stop reacting; their child objects are not changed.
        if (static_cast<long long>(i) < playable)
            set_button(buttons[i], true, kOpenLook, true);
        else if (engine::Button* b = buttons[i].get())
            b->interactable = false;
    }
}

}  // namespace

void LevelSelectionScreen::on_start() {
    // Game time runs at normal speed on this screen, whatever scale was set before.
    engine::set_time_scale(1);
    set_active_required(&LevelSelectionScreen::LoadingScreen, false);
    fill_buttons(LevelsPanel, LevelButtons, &LevelSelectionScreen::PlayLevel);
    fill_buttons(LevelsPanelShip, LevelButtonsShip, &LevelSelectionScreen::PlayLevelShip);
    // The base returns null here, so story buttons are wired only for a screen that overrides
    // story_buttons_panel.
    if (const engine::Ref<engine::SceneObject>* story = story_buttons_panel())
        fill_buttons(*story, LevelButtonsStory, &LevelSelectionScreen::play_story_level);
    LevelsInit();
    checkMode();
    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->playMainMenuSound();
        sound->gamePlay = false;
    }
    report("Level_Selections");
}

// Fills one list from a panel and connects the clicks. Meant to run once per list: found buttons
// are appended, and listeners are added for the whole list, so a second run would enter the
// buttons again and make a click call its handler more than once.
void LevelSelectionScreen::fill_buttons(const engine::Ref<engine::SceneObject>& panel, ButtonList& buttons,
                                        void (LevelSelectionScreen::*play)(int)) {
    engine::SceneObject* root = required(panel);
    if (!root) return;
    for (engine::Button* b : root->get_components_in_children<engine::Button>(false)) buttons.emplace_back(b);
    sort_by_name(buttons, type_name() + "." + field_name(&panel));
    // The level index is the position in the sorted list, not the number in the name.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::Button* button = buttons[i].get();
        if (!button) continue;
        // The listener holds a Ref instead of a bare pointer, so a click after the screen is gone
        // does nothing. Calling through the member pointer still dispatches virtually, which is
        // how play_story_level reaches the derived screen. Buttons named 3, 7 and 9 play levels 0,
        // 1 and 2.
        button->on_click.add_listener(
            [self = engine::Ref<LevelSelectionScreen>(this), play, level = static_cast<int>(i)] {
                if (LevelSelectionScreen* screen = self.get()) (screen->*play)(level);
            });
    }
}

void LevelSelectionScreen::LevelsInit() {
    set_active_required(&LevelSelectionScreen::ModeSelection, true);
    set_active_required(career_panel(), false);
    if (Locked) {
        const SaveData& save = SaveData::Instance();
        // Each kind of level has its own counter, but all three share PlayableLevels as the upper
        // limit.
        lock_by_counter(LevelButtons, save.Level(), PlayableLevels);
        lock_by_counter(LevelButtonsShip, save.Levelship(), PlayableLevels);
        lock_by_counter(LevelButtonsStory, save.Levelstory(), PlayableLevels);
    } else {
        // The story buttons stay as the scene made them.
        open_below(LevelButtons, PlayableLevels);
        open_below(LevelButtonsShip, PlayableLevels);
    }
}

void LevelSelectionScreen::checkMode() {
    set_active_required(&LevelSelectionScreen::mode3Locked, !mode_open(keys::kUnlockMode3));
    set_active_required(&LevelSelectionScreen::mode4locked, !mode_open(keys::kUnlockMode4));
}

void LevelSelectionScreen::playMode(int modeID) {
    // Recorded whatever the mode, even a locked one.
    SaveData::Instance().ModeID(modeID);
    // Each screen keeps this value in a variable of its own, so the write goes through the
    // reference it returns.
    selected_mode() = modeID;
    // Only modes 3 and 4 are guarded. A locked one, like a number outside 1 to 6, changes no panel
    // but still gets the click sound and the report below.
    switch (modeID) {
        case 1:
            open_level_panel(1, true);
            break;
        case 2:
            start_single_level_mode(2);
            break;
        // For an open mode 3, selected_mode() keeps 3 while the kMode preference becomes 2.
        case 3:
            // Plays as free mode.
            if (mode_open(keys::kUnlockMode3)) start_single_level_mode(2);
            break;
        case 4:
            if (mode_open(keys::kUnlockMode4)) start_single_level_mode(4);
            break;
        case 5:
            open_level_panel(5, false);
            break;
        case 6:
            open_story_mode();
            break;
        default:
            break;
    }
    playSound();
    report("Mode " + std::to_string(modeID));
}

// One flag drives both level panels in opposite directions, so that one shows and the other is
// hidden: mode 1 passes true for career, mode 5 passes false for ship.
void LevelSelectionScreen::open_level_panel(int mode, bool career) {
    set_active_required(&LevelSelectionScreen::ModeSelection, false);
    set_active_required(career_panel(), career);
    set_active_required(&LevelSelectionScreen::LevelSelectionShip, !career);
    engine::Prefs::set_int(keys::kMode, mode);
}

void LevelSelectionScreen::start_single_level_mode(int mode) {
    set_active_required(&LevelSelectionScreen::ModeSelection, false);
    // Stored before the level starts, because the loading overlay shown by that step loads the
    // next scene.
    engine::Prefs::set_int(keys::kMode, mode);
    start_first_level();
}

void LevelSelectionScreen::start_first_level() {
    set_active_required(&LevelSelectionScreen::LoadingScreen, true);
    // Index 0 goes into CurrentLevel, the slot the career levels use, and passes through
    // start_level like a tapped level.
    PlayLevel(0);
}

void LevelSelectionScreen::hide_mode_and_level_panels() {
    set_active_required(&LevelSelectionScreen::ModeSelection, false);
    set_active_required(career_panel(), false);
    set_active_required(&LevelSelectionScreen::LevelSelectionShip, false);
}

void LevelSelectionScreen::PlayLevel(int level) {
    // The slot is passed by reference, so an override of start_level can place its own steps
    // before and after the write.
    start_level(SaveData::Instance().CurrentLevel, level);
}

void LevelSelectionScreen::PlayLevelShip(int level) {
    start_level(SaveData::Instance().CurrentLevelShip, level);
}

// Hides the overlay at once and stores the key, so that later checkMode and playMode calls find
// the mode open.
void LevelSelectionScreen::unlockMode(int modeNumber) {
    if (modeNumber == 4) {
        set_active_required(&LevelSelectionScreen::mode4locked, false);
        engine::Prefs::set_int(keys::kUnlockMode4, keys::kModeOpen);
    } else if (modeNumber == 3) {
        set_active_required(&LevelSelectionScreen::mode3Locked, false);
        engine::Prefs::set_int(keys::kUnlockMode3, keys::kModeOpen);
    }
}

void LevelSelectionScreen::playSound() {
    SoundManager::playClick();
}
