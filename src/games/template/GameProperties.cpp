// The record's construction and its saving win setter.
#include "games/template/GameProperties.h"

#include "shell/Common.h"

GameProperties::GameProperties(std::function<void()> saveHandler, int gameId, std::vector<int> startingSlots)
    : gameId(gameId), slots(std::move(startingSlots)), _saveHandler(std::move(saveHandler)) {
    for (int& card : gambleIcons) {
        card = Common::randRange(0, 3);
    }
}

void GameProperties::setPaid(int value) {
    if (value == _paid) {
        return;
    }
    _paid = value;
    if (_saveHandler) {
        _saveHandler();
    }
}
