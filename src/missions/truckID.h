#pragma once
// On every truck model: which model of a set piece's truck list it is.

#include "platform/engine/Component.h"

class truckID : public engine::Component {
public:
    // The truck created last; trucks that are not chosen are never enabled, so it is the live one.
    static inline engine::Ref<truckID> instance;

    int id = 0;  // index into a set piece's allTrucks

    void on_create() override { instance = this; }
};
