// The series-win clip of a free-games screen: `win_bonus_message_mc`, whose text field `win_txt` follows the
// running series' win action by action. A game with it names its prefix in its Config; a screen without the
// clip ignores it.
#pragma once

#include "platform/MovieClip.h"
#include "platform/TextField.h"

#include <string>

class SeriesWinClip {
public:
    // Finds the clip on the screen; the amount it shows is written after `prefix` ("" or "WIN ").
    void attach(const vx::DisplayObject& screen, std::string prefix);

    void setVisible(bool visible);
    bool isVisible() const;
    // Writes the series' win so far, only while the clip is shown; a hidden clip keeps what it last held.
    void showWin(int credits);

private:
    vx::ClipPtr _clip;
    vx::TextPtr _winTxt;
    std::string _prefix;
};
