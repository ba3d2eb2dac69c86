#pragma once
// Scene content: gives its object's MeshFilter a flat grid of `cells` x `cells` quads, `size`
// metres a side, when it is created (the sea surface that GenerateWaves moves).

#include "platform/engine/Component.h"

class SeaGrid : public engine::Component {
public:
    int cells = 64;
    float size = 400;  // metres

    void on_create() override;
};
