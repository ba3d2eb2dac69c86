/*
 * Passes Elephant on once, at start; without a live Mode5Controll at that moment nothing is handed
 * over.
 */
#include "missions/AnimalFinding.h"

#include "missions/Mode5Controll.h"

void AnimalFinding::on_start() {
    if (Mode5Controll* controller = Mode5Controll::instance.get()) controller->Elephant = Elephant;
}
