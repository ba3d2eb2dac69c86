/*
 * Publishes the screen before the shared start-up runs, and stores a picked story level's index.
 */
#include "selection/LevelSelection.h"

#include "progress/SaveData.h"

void LevelSelection::on_start() {
    instance = this;
    LevelSelectionScreen::on_start();
}

void LevelSelection::PlayLevelStory(int level) {
    start_level(SaveData::Instance().CurrentLevelHeleped, level);
}
