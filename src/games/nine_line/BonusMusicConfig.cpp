// The design's tables, waits and free-games settings.
#include "games/nine_line/BonusMusicConfig.h"

#include <utility>

// Starts from the common sounds and overrides what the design fixes. Page names are derived from
// the title, so a title "X" needs pages named "XPayTable" and "XInfo".
SlotGame::Config bonusMusicConfig(const std::string& title, const std::string& shortForm, std::string music) {
    SlotGame::Config c = SlotGame::commonSoundsConfig();
    c.title = title;
    c.shortForm = shortForm;
    c.infoPagesClass = {title + "PayTable", title + "Info"};
    c.waitShowBonusTimeout = 5700;
    c.waitHideBonusTimeout = 3800;
    c.bonusMusic = std::move(music);
    c.freeSpinsKeepMusic = true;
    c.freeSpinEndsOneShots = true;
    c.seriesWinPrefix = "";
    return c;
}
