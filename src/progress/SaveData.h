#pragma once
// The player's lasting progress over the preference store, and the in-memory level indices of
// the run. Every property is one read or one write of its key; nothing stored is cached, so two
// screens never disagree. Values are not validated: readers apply their own bounds.

#include "progress/Notification.h"

class SaveData {
public:
    // The one instance, created on first use and never replaced.
    static SaveData& Instance();

    // Raised after every write of Coins / Gems (direct writes of the keys raise nothing).
    static inline Notification allCashUpdate;
    static inline Notification allGemsUpdate;

    // 0-based indices of the level to play next in career (mode 1), ship (mode 5) and story
    // (mode 6) mode. In memory only: 0 at the start of every run, kept across scene loads.
    int CurrentLevel = 0;
    int CurrentLevelShip = 0;
    int CurrentLevelHeleped = 0;

    // "coins", default 0.
    int Coins() const;
    void Coins(int value);
    // "gems", default 0.
    int Gems() const;
    void Gems(int value);
    // "selectedPlayer", default 0: index of the chosen vehicle.
    int finalPlayer() const;
    void finalPlayer(int value);
    // "Level", "LevelShip", "LevelStory", default 1: how many levels of the mode are open.
    int Level() const;
    void Level(int value);
    int Levelship() const;
    void Levelship(int value);
    int Levelstory() const;
    void Levelstory(int value);
    // "playMode", default 1: the mode number last chosen on the mode screen.
    int ModeID() const;
    void ModeID(int value);
};
