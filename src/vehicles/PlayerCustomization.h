#pragma once
// Sits on every vehicle model: the vehicle's customization key, its stock paint and its tyre,
// spoiler and decal models. Whenever the model is enabled it shows the stored items and becomes
// `instance`; the customization screen previews and buys items through it. Works the same in
// every scene that holds the model (the vehicle selection stage and the gameplay scene).

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "progress/TyresModel.h"

class PlayerCustomization : public engine::Component {
public:
    // The most recently enabled vehicle model.
    static inline engine::Ref<PlayerCustomization> instance;

    int playerID = 0;                                        // customization key P of every stored choice
    engine::Color defaultColor;                              // stock paint (colour item 0)
    std::vector<TyresModel> tyres;                           // per wheel: a model per tyre item
    std::vector<engine::Ref<engine::SceneObject>> spoilers;  // a model per spoiler item
    std::vector<engine::Ref<engine::SceneObject>> decals;    // a model per decal item
    int activeTyresID = 0;                                   // item to preview or buy
    int activeSpoilerID = 0;
    int activeDecalsID = 0;

    // Show the stored items: tyres "PlayerTyres"+P (0 when missing); spoiler and decal only when
    // their key exists. A stored index that names no model is reported and the models stay as shown.
    void checkTyres();
    void checkSpoilers();
    void checkDecals();
    // Show the active item of the kind (an index that names no model is reported; nothing changes).
    void updateTyres();
    void updateSpoilers();
    void updateDecals();
    // Show the active item, store it as the choice and mark it bought.
    void buyTyres();
    void buySpoilers();
    void buyDecals();

    // How many items of a kind the model offers (tyres: the fewest models any wheel has).
    int tyre_count() const;
    int spoiler_count() const { return static_cast<int>(spoilers.size()); }
    int decal_count() const { return static_cast<int>(decals.size()); }

    void on_enable() override;

private:
    struct Kind;
    Kind tyre_kind() const;
    Kind spoiler_kind() const;
    Kind decal_kind() const;
    // Shows `item` of the kind when it names a model; otherwise reports where it came from.
    bool show(const Kind& kind, int item, std::string_view source);
    // `optional`: without the choice key every model of the kind is hidden.
    void show_stored(const Kind& kind, bool optional);
    void buy(const Kind& kind, int item);
};
