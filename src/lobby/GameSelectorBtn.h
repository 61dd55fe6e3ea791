// A game tile of the lobby: the game's picture, a frame for the selection and a cover for a game that is not
// there yet; a click on a playable tile opens its game.
#pragma once

#include "platform/DisplayObject.h"
#include "platform/MovieClip.h"

class GameClient;

class GameSelectorBtn : public vx::DisplayObject {
public:
    static constexpr int FRAME_NORMAL = 1;
    static constexpr int FRAME_SELECTED = 2;

    // Game id 0 stands for a place past the end of the lobby's order. A coming-soon tile shows its cover and
    // ignores clicks.
    GameSelectorBtn(int gameId, GameClient& holder, bool comingSoon);

    const bool comingSoon;

    int gameId() const { return _gameId; }
    void setSelected(bool selected);
    bool isSelected() const;
    // The drawn tile (`GameSelectorBtn` of the library) with `game_image_mc` and `coming_soon_mc`.
    const vx::ClipPtr& clip() const { return _mc; }

private:
    int _gameId;
    GameClient& _holder;
    vx::ClipPtr _mc;
};
