#pragma once
// A button that opens a given address (web page or store page) outside the game.

#include <string>

#include "platform/engine/Component.h"

class CPLink : public engine::Component {
public:
    // Addresses other than http, https and market are refused (a console line).
    void CP(const std::string& link);
};
