/*
 * Gives every record the same text, whatever materials it holds.
 */
#include "progress/playerStats.h"

std::string to_string(const playerStats&) {
    return "playerStats";
}
