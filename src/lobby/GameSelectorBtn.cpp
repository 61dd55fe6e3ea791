// A game tile of the lobby.
#include "lobby/GameSelectorBtn.h"

#include "platform/AssetLibrary.h"
#include "shell/AssetRegistry.h"
#include "shell/GameClient.h"

namespace {

// A missing child and a child that is no clip both leave the cast null and end in the same error,
// so callers use the result without a check.
vx::ClipPtr requireClip(const vx::ClipPtr& parent, const std::string& name) {
    auto child = std::dynamic_pointer_cast<vx::MovieClip>(parent->find(name));
    if (!child) {
        throw vx::AssetError("the drawn clip \"GameSelectorBtn\" has no clip \"" + name + "\"");
    }
    return child;
}

} // namespace

GameSelectorBtn::GameSelectorBtn(int gameId, GameClient& holder, bool soon)
    : comingSoon(soon), _gameId(gameId), _holder(holder), _mc(AssetRegistry::createClip("GameSelectorBtn")) {
    name = "game_btn";
    _mc->name = "art_mc";
    _mc->gotoAndStop(FRAME_NORMAL);
    addChild(_mc);

    // One picture frame per game id; a place past the lobby's order shows no picture under its cover.
    vx::ClipPtr image = requireClip(_mc, "game_image_mc");
    image->gotoAndStop(gameId);
    image->visible = gameId > 0;
    requireClip(_mc, "coming_soon_mc")->visible = comingSoon;

    useHandCursor = !comingSoon;
    buttonMode = !comingSoon;
    if (!comingSoon) {
        // Connected for a playable tile only, so a coming-soon tile has no handler to run. The
        // lambda captures this tile and reads its id at the click.
        onClick.connect([this](const vx::PointerEvent&) { _holder.initGame(_gameId); });
    }
}

void GameSelectorBtn::setSelected(bool selected) {
    _mc->gotoAndStop(selected ? FRAME_SELECTED : FRAME_NORMAL);
}

bool GameSelectorBtn::isSelected() const {
    // The tile keeps no flag of its own: the drawn frame is the record, so moving the clip to
    // another frame also changes this answer.
    return _mc->currentFrame() == FRAME_SELECTED;
}
