#pragma once
// The customization panel of the vehicle selection screen: paint colours, tyres, spoilers and
// decals for the vehicle on show. Item 0 of each kind is the stock item and free; every other
// item costs 100 coins once per vehicle and item. Picking an item previews it at once (and
// stores it when owned); leaving the panel puts the stored choices back. Each tab moves the
// selection screen's camera toward its own pose.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/UI.h"
#include "progress/playerStats.h"

class PlayerCustomization;

class Customization : public engine::Component {
public:
    static constexpr int kItemPrice = 100;

    engine::Ref<engine::Image> defaultColor;  // swatch of the stock colour of the vehicle on show
    std::vector<engine::Color> allColors;     // palette; entry 0 becomes the stock colour on opening
    // Item buttons, index = item; the first child of each carries the label with the item's state.
    std::vector<engine::Ref<engine::SceneObject>> UI_ColorsObj;
    std::vector<engine::Ref<engine::SceneObject>> UI_TyresObj;
    std::vector<engine::Ref<engine::SceneObject>> UI_SpoilersObj;
    std::vector<engine::Ref<engine::SceneObject>> UI_DecalsObj;
    std::vector<playerStats> Players;  // per vehicle of the selection list: the paintable materials
    engine::Ref<engine::SceneObject> insufficentCash;
    engine::Ref<engine::SceneObject> successfullyPurchased;
    engine::Ref<engine::SceneObject> buyColorsBtn;
    engine::Ref<engine::SceneObject> buyTyresBtn;
    engine::Ref<engine::SceneObject> buySpoilerBtn;
    engine::Ref<engine::SceneObject> buyDecalsBtn;
    engine::Ref<engine::SceneObject> colorBar;
    engine::Ref<engine::SceneObject> tyreBar;
    engine::Ref<engine::SceneObject> cameraColorPosition;
    engine::Ref<engine::SceneObject> cameraTyrePosition;
    engine::Ref<engine::SceneObject> cameraSpoilerPosition;
    engine::Ref<engine::SceneObject> cameraDecalsPosition;
    bool colorPosition = false;  // the camera approaches the colour pose
    bool tyrePosition = false;
    bool spoilerPosition = false;
    bool decalsPosition = false;
    int activeColorID = 0;  // the colour last previewed; what buyColor buys

    void colors();
    void tyres();
    void Spoilers();
    void Decals();
    void engines();
    void updateColor(int colorID);
    void updateTyres(int tyresID);
    void updateSpoiler(int SpoilerID);
    void updateDecals(int DecalsID);
    void buyColor();
    void buyTyres();
    void buySpoiler();
    void buyDecals();
    void isColorPurchased();
    void isTyrePurchased();
    void isSpoilerPurchased();
    void isDecalPurchased();
    void onStart();
    void backBtn();
    // Puts the stored colour choice back on the vehicle on show, so an unbought colour previewed
    // on the paint tab does not stay on it in the other tabs.
    void showStoredColor();
    void playBtnSound();
    // One step of the selection screen's camera toward `position`.
    void updateCameraPosition(engine::SceneObject* position);

    void on_enable() override;
    void on_disable() override;
    void on_update() override;

private:
    struct Kind;
    static const Kind& tyre_kind();
    static const Kind& spoiler_kind();
    static const Kind& decal_kind();
    void tab(bool color, bool tyre, bool spoiler, bool decals);
    void hide_buy_buttons();
    // The vehicle on show, or nullptr after reporting it.
    PlayerCustomization* vehicle(const char* step);
    // Paints the materials of the vehicle on show; false (reported) when `colorID` is no colour.
    bool paint(int colorID, const char* source);
    void refresh_labels(const Kind& kind, int P);
    void preview(const Kind& kind, int item);
    void buy(const Kind& kind);
    bool pay();
    bool camera_reported_ = false;
};
