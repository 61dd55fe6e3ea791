// Showing, hiding and writing the series-win clip.
#include "games/template/SeriesWinClip.h"

// Looks the clip up once and lets later calls pass quietly when it is missing: isVisible reports
// false and showWin writes nothing. Show the clip before writing a win to it.
void SeriesWinClip::attach(const vx::DisplayObject& screen, std::string prefix) {
    _clip = screen.childAs<vx::MovieClip>("win_bonus_message_mc");
    _winTxt = _clip ? _clip->childAs<vx::TextField>("win_txt") : nullptr;
    _prefix = std::move(prefix);
}

void SeriesWinClip::setVisible(bool visible) {
    if (_clip) {
        _clip->visible = visible;
    }
}

bool SeriesWinClip::isVisible() const {
    return _clip && _clip->visible;
}

void SeriesWinClip::showWin(int credits) {
    if (isVisible() && _winTxt) {
        // With the prefix "WIN " and 250 credits the text becomes "WIN 250".
        _winTxt->setText(_prefix + std::to_string(credits));
    }
}
