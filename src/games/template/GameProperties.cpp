// The record's construction and its saving win setter.
#include "games/template/GameProperties.h"

#include "shell/Common.h"
#include "terminal/Terminal.h"

#include <stdexcept>
#include <string>

// Finds a game's record, gives a new one its starting state and calls the save handler when the
// win changes. A record of another type is reported like a missing one, because the pointer cast
// yields null for both.
GameProperties& GameProperties::of(const Terminal& terminal, int id) {
    auto* record = dynamic_cast<GameProperties*>(terminal.record(id));
    if (!record) {
        throw std::out_of_range("no record for game " + std::to_string(id));
    }
    return *record;
}

GameProperties::GameProperties(std::function<void()> saveHandler, int id, std::vector<int> startingSlots)
    : gameId(id), slots(std::move(startingSlots)), _saveHandler(std::move(saveHandler)) {
    for (int& card : gambleIcons) {
        card = Common::randRange(0, 3);
    }
}

void GameProperties::setPaid(int value) {
    if (value == _paid) {
        return;
    }
    // Stored before the handler runs, so a handler that reads paid() gets the new win.
    _paid = value;
    if (_saveHandler) {
        _saveHandler();
    }
}
