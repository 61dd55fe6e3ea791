// Kesterly's configuration, its stacked-wild reels and its free-games look.
#include "games/altered_reels/KesterlyGame.h"

#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// Runs the stacked wild through the reels and switches the screen between its paid and free-games
// looks. nextReelSymbol picks what enters a spinning reel so that each block grows to three parts;
// enterReelSymbol then numbers the part from the clip below and shows it. _positions holds these
// numbers, one per symbol clip, and startCellWin reads them to choose the win animation. The look
// has no field of its own: the frame of the background's top part is the state, so the look must
// be set before the series' win is written.
constexpr int ROWS = SlotRules::ROWS;
constexpr int CLIPS_PER_REEL = ROWS + 1;

const std::array<const char*, 8> BACKGROUND_PARTS = {
    "top_mc",         "left_mc",        "right_mc",       "bottom_mc",
    "separator_1_mc", "separator_2_mc", "separator_3_mc", "separator_4_mc",
};

std::string label(int number) {
    std::string text = "f";
    text += std::to_string(number);
    return text;
}

// Gives null for a missing clip, a clip without children or a first child that is no movie clip,
// so callers have to test the result.
vx::ClipPtr animationOf(const vx::ClipPtr& clipMc) {
    return clipMc && clipMc->numChildren() > 0 ? std::dynamic_pointer_cast<vx::MovieClip>(clipMc->childAt(0))
                                               : nullptr;
}

} // namespace

SlotGame::Config KesterlyGame::kesterlyConfig() {
    Config c = SlotGame::commonSoundsConfig();
    c.title = "Kesterly";
    c.shortForm = "KST";
    c.stopScrollingArray = {6, 9, 12, 15, 18};
    c.stopScrollingAdd = 10;
    c.addScrollSound = "KSTAddReeling";
    c.infoPagesClass = {"KesterlyPayTable", "KesterlyInfo"};
    c.waitShowBonusTimeout = 7500;
    c.waitHideBonusTimeout = 2000;
    return c;
}

KesterlyGame::KesterlyGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, KesterlyRules::instance(), record, kesterlyConfig()) {}

void KesterlyGame::initSlots() {
    SlotGame::initSlots();
    const int wild = wildSlotIndex();
    // Sized after the base call, so that each clip the base has set up gets an entry.
    _positions.assign(slotsMc.size(), NO_PART);
    for (int r = 0; r < reels(); ++r) {
        const int* result = &game.slots[static_cast<std::size_t>(r * ROWS)];
        // Bottom up: a block's parts count from its lowest cell, which may lie below the window.
        for (int k = CLIPS_PER_REEL - 1; k >= 0; --k) {
            const auto clipIndex = static_cast<std::size_t>(r * CLIPS_PER_REEL + k);
            // Frames count from 1, symbols from 0.
            const int symbol = slotsMc[clipIndex]->currentFrame() - 1;
            if (k < ROWS) {
                // Tracked as every landing leaves them: the hidden clip, then rows 0 and 1.
                slots[static_cast<std::size_t>(r * ROWS + k)] = symbol;
            }
            if (symbol != wild) {
                continue;
            }
            if (k == CLIPS_PER_REEL - 1) {
                // The bottom clip has no visible neighbour below, so its part follows from the
                // rows above. With the wild on the bottom row only, it is the top part, 2; on the
                // lower two rows it is 1; on all three it is 0.
                _positions[clipIndex] = result[1] != wild ? TOP_PART : result[0] != wild ? 1 : LOWEST_PART;
            } else {
                // NO_PART is -1, so a wild over another symbol becomes 0, the lowest part, and the
                // next ones up become 1 and 2.
                _positions[clipIndex] = _positions[clipIndex + 1] + 1;
            }
            showWildPart(clipIndex);
        }
    }
}

int KesterlyGame::hiddenSlotSymbol(int reel) const {
    const int wild = wildSlotIndex();
    const int* result = &game.slots[static_cast<std::size_t>(reel * ROWS)];
    // With the wild on rows 0 and 1, for example, the third part stands in the hidden clip. With
    // all three rows wild the block is already whole.
    if (result[0] == wild && result[2] != wild) {
        return wild; // the block reaches above the window
    }
    return getRandomSlot({result[0], result[1], wild});
}

void KesterlyGame::enterReelSymbol(int reel, int k, int symbol) {
    // The base call comes first, since showWildPart works on the animation the clip holds once the
    // symbol has entered.
    SlotGame::enterReelSymbol(reel, k, symbol);
    const auto clipIndex = static_cast<std::size_t>(reel * CLIPS_PER_REEL + k);
    if (symbol != wildSlotIndex()) {
        _positions[clipIndex] = NO_PART;
        return;
    }
    // The clips form a ring: below clip 3 comes clip 0.
    const auto below = static_cast<std::size_t>(reel * CLIPS_PER_REEL + (k + 1) % CLIPS_PER_REEL);
    _positions[clipIndex] = _positions[below] + 1;
    showWildPart(clipIndex);
}

// Tells whether a wild started as filler at this counter would come too close to the result. For a
// result with the wild on its bottom row only, the result's block starts at 0; a filler started at
// 4 would take 4, 3 and 2 and leave a single symbol between the two blocks, so it is refused.
bool KesterlyGame::excludesWild(int counter, const int* result) const {
    const int wild = wildSlotIndex();
    const bool w0 = result[0] == wild;
    const bool w1 = result[1] == wild;
    const bool w2 = result[2] == wild;
    // A filler wild needs two more recycles to grow whole, and must not meet the result's own block.
    switch (counter) {
    case 4:
        return !w1 && w2;
    case 3:
        return !w0 && w2;
    case 2:
        return w1 || w2;
    case 1:
        return w0 || w1 || w2;
    default:
        return counter <= 0;
    }
}

int KesterlyGame::nextReelSymbol(int reel, int counter) {
    const int wild = wildSlotIndex();
    const int* result = &game.slots[static_cast<std::size_t>(reel * ROWS)];
    const int* tracked = &slots[static_cast<std::size_t>(reel * ROWS)];
    const int below = tracked[1];
    const int secondBelow = tracked[2];
    // The third symbol below the entering clip: the one the tracked three have just let go.
    int thirdBelow = -1;
    for (int k = 0; k < CLIPS_PER_REEL; ++k) {
        const vx::ClipPtr& clipMc = slotsMc[static_cast<std::size_t>(reel * CLIPS_PER_REEL + k)];
        // The clip just past the last row is the one entering at the top next; three steps on in
        // the ring is the clip that will be third below it.
        if (clipMc->y == ROWS * config().slotHeight) {
            const vx::ClipPtr& third =
                slotsMc[static_cast<std::size_t>(reel * CLIPS_PER_REEL + (k + ROWS) % CLIPS_PER_REEL)];
            thirdBelow = third->currentFrame() - 1;
            break;
        }
    }
    // One or two wilds directly below call for another; with three the block is whole. This
    // precedes the counter cases, so a started block is completed first.
    if (below == wild && thirdBelow != wild) {
        return wild; // the block grows to its three parts
    }
    // The result enters bottom row first, because later symbols stand higher.
    switch (counter) {
    case -2:
        return result[2];
    case -3:
        return result[1];
    case -4:
        return result[0];
    default:
        break;
    }
    // A result whose bottom cell is the wild sends its lower parts first.
    if (result[2] == wild && ((counter == 0 && result[1] != wild) || (counter == -1 && result[0] != wild))) {
        return wild;
    }
    // On the stack: every step of a spinning reel draws a filler.
    std::array<int, 5> exclude{below, secondBelow};
    std::size_t n = 2;
    if (excludesWild(counter, result)) {
        exclude[n++] = wild;
    }
    // A filler at 0 will stand two places under the result's bottom cell, one at -1 directly under
    // it and two under the middle cell, hence the extra exclusions.
    if (counter <= 0) {
        exclude[n++] = result[2];
    }
    if (counter <= -1) {
        exclude[n++] = result[1];
    }
    return rules().drawSlot(std::span<const int>(exclude.data(), n), game.freeGames, true);
}

std::string KesterlyGame::scatterLandingSound(int) const {
    return "KSTBonusSlot";
}

void KesterlyGame::startCellWin(int cell, const std::string& actionLabel) {
    const int wild = wildSlotIndex();
    if (game.slots[static_cast<std::size_t>(cell)] != wild) {
        SlotGame::startCellWin(cell, actionLabel);
        return;
    }
    const int reel = cell / ROWS;
    vx::ClipPtr clipMc = getSlotMc(reel, cell % ROWS);
    vx::ClipPtr animation = animationOf(clipMc);
    if (!animation) {
        return;
    }
    // A whole wild column of which every cell wins plays the block as one figure.
    bool wholeColumn = true;
    for (int row = 0; row < ROWS && wholeColumn; ++row) {
        const int column = reel * ROWS + row;
        const bool marked = std::any_of(winActions.begin(), winActions.end(), [column](const WinAction& a) {
            return std::find(a.cells.begin(), a.cells.end(), column) != a.cells.end();
        });
        // One cell that is not wild or is in no win action ends the loop, and the parts play
        // singly.
        wholeColumn = marked && game.slots[static_cast<std::size_t>(column)] == wild;
    }
    const int part = positionOf(clipMc);
    // Parts 0 to 2 play from f7, f8, f9 as a whole column and from f2, f4, f6 singly; the odd
    // labels f1, f3, f5 are the resting poses. The middle part thus plays f8 or f4.
    animation->gotoAndPlay(label(wholeColumn ? 7 + part : 2 + 2 * part));
}

void KesterlyGame::showWildPart(std::size_t clipIndex) {
    if (vx::ClipPtr animation = animationOf(slotsMc[clipIndex])) {
        animation->gotoAndStop(label(1 + 2 * _positions[clipIndex]));
    }
}

int KesterlyGame::positionOf(const vx::ClipPtr& clipMc) const {
    const auto at = std::find(slotsMc.begin(), slotsMc.end(), clipMc);
    return at == slotsMc.end() ? NO_PART : _positions[static_cast<std::size_t>(at - slotsMc.begin())];
}

int KesterlyGame::backgroundLook() const {
    auto top = std::dynamic_pointer_cast<vx::MovieClip>(find("background_mc/top_mc"));
    // Without a top part the screen counts as being in the paid look, and showSeriesWin writes
    // nothing.
    return top ? top->currentFrame() : PAID_LOOK;
}

void KesterlyGame::setBackgroundLook(int frame) {
    for (const char* part : BACKGROUND_PARTS) {
        if (auto partMc =
                std::dynamic_pointer_cast<vx::MovieClip>(find(std::string("background_mc/") + part))) {
            partMc->gotoAndStop(frame);
        }
    }
}

void KesterlyGame::showSeriesWin(int win) {
    if (backgroundLook() == FREE_GAMES_LOOK) {
        setText(std::dynamic_pointer_cast<vx::TextField>(find("background_mc/top_mc/win_txt")),
                std::to_string(win));
    }
}

void KesterlyGame::initBonusMessages() {
    SlotGame::initBonusMessages();
    // Chosen from the pending free spin, so a screen opened in the middle of a series starts in
    // the right look.
    setBackgroundLook(freeSpinPending() ? FREE_GAMES_LOOK : PAID_LOOK);
    showSeriesWin(game.paid());
}

void KesterlyGame::showWinnerPaid() {
    SlotGame::showWinnerPaid();
    // Counts up along with the winner-paid meter: with paid() at 500, totalWin 80 and winnerPaid
    // 30 it shows 450, and it reaches 500 when winnerPaid gets to 80.
    showSeriesWin(game.paid() + winnerPaid - totalWin);
}

void KesterlyGame::showBonusWin() {
    SlotGame::showBonusWin();
    setBackgroundLook(FREE_GAMES_LOOK);
    showSeriesWin(game.paid());
}

void KesterlyGame::endBonus() {
    // Read before the base call, so the message shows the count as it stood when the series ended,
    // whatever that call does to it.
    const int awarded = game.freeGames;
    SlotGame::endBonus();
    if (auto pictureMc =
            mainBonusMessageMc ? mainBonusMessageMc->childAs<vx::MovieClip>("message_mc") : nullptr) {
        setText(pictureMc->childAs<vx::TextField>("line_2_txt"), std::to_string(game.paid()));
        setText(pictureMc->childAs<vx::TextField>("line_3_txt"), std::to_string(awarded));
    }
}

void KesterlyGame::hideBonus() {
    setBackgroundLook(PAID_LOOK);
    SlotGame::hideBonus();
}
