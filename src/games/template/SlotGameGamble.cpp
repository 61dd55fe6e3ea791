// The template's double-up: the panel slides in, a pick of red or black is decided against the win budget
// and half the payout percentage, and the card shown agrees with the outcome.
#include "games/template/SlotGame.h"

#include "games/template/GameProperties.h"
#include "shell/AssetRegistry.h"
#include "shell/Common.h"
#include "shell/GameClient.h"
#include "shell/InputInterface.h"
#include "shell/IntervalsHolder.h"
#include "terminal/Terminal.h"

#include <cmath>
#include <string>

namespace {

// Runs the double-up as a chain of timed steps that hand over through the game status and keyed
// input blocks. The panel slides in over an interval, then a pick settles the win at once in
// game.paid() and shows the card. After a timeout the round ends, pays out or opens for another
// pick. The outcome crosses that timeout in gambleResult, and the count of picks in game.gamble.
// Each block set at the start of a step is released by the callback that ends it.
constexpr int RED = 0;
constexpr int BLACK = 1;
// The card's back; a card value v stands at frame v + 2.
constexpr int CARD_BACK = 1;

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

} // namespace

void SlotGame::showGamble() {
    setGameStatus(GS_BUSY);
    block(key("ShowGamble"), true);
    setMessageFrame(MF_TEXT);
    setMessageText("");
    if (gambleMc) {
        gambleMc->removeFromParent();
    }
    gambleMc = AssetRegistry::createClip(_config.title + "Gamble");
    gambleMc->name = "gamble_mc";
    if (gambleLayerMc) {
        gambleLayerMc->addChild(gambleMc);
    }
    if (auto card = gambleMc->childAs<vx::MovieClip>("card_mc")) {
        card->visible = false;
        card->gotoAndStop(CARD_BACK);
    }
    for (const char* mark : {"select_red_mc", "select_black_mc"}) {
        if (vx::DisplayPtr markMc = gambleMc->find(mark)) {
            markMc->visible = false;
        }
    }
    setText(gambleMc->childAs<vx::TextField>("gamble_win_txt"), std::to_string(game.paid() * 2));
    setText(gambleMc->childAs<vx::TextField>("gamble_amount_txt"), std::to_string(game.paid()));
    InputInterface& input = holder.inputInterface();
    // A click sends the same control code as a button would, so it passes through the input
    // interface and not straight to selectCard. The panel is created anew on each showing, so
    // handlers do not pile up. The code is copied into the lambda because the loop variable is
    // gone by the time of the click.
    for (const auto& [button, code] : {std::pair{"red_btn", 2}, std::pair{"black_btn", 6}}) {
        if (vx::DisplayPtr buttonMc = gambleMc->find(button)) {
            buttonMc->onClick.connect(
                [&input, code = code](const vx::PointerEvent&) { input.ctrlInput(code); });
        }
    }
    showGambleIcons();
    stopAllSounds();
    playSound("SoundShowGamble");
    if (gambleLayerMc) {
        gambleLayerMc->x = gambleMc->width();
    }
    gambleAnnimationCurrentFrame = 0;
    holder.intervalsHolder().addInterval(key("ShowGambleAnimation"), _config.gambleAnimationInterval,
                                         guarded([this] { showGambleAnimation(); }));
}

// Moves the layer from one panel width to 0 in equal steps. With 12 frames and a width of 600 the
// first tick gives 550 and the twelfth 0; the thirteenth removes the interval and opens the pick.
void SlotGame::showGambleAnimation() {
    const int total = _config.gambleAnnimationTotalFrames;
    if (gambleAnnimationCurrentFrame < total) {
        ++gambleAnnimationCurrentFrame;
        if (gambleLayerMc && gambleMc) {
            gambleLayerMc->x =
                roundHalfUp(gambleMc->width() * (total - gambleAnnimationCurrentFrame) / total);
        }
        return;
    }
    holder.intervalsHolder().removeInterval(key("ShowGambleAnimation"));
    setMessageFrame(MF_PICK_COLOUR);
    stopAllSounds();
    loopSound("SoundChangeCard");
    if (auto card = gambleMc ? gambleMc->childAs<vx::MovieClip>("card_mc") : nullptr) {
        card->visible = true;
    }
    if (gambleLayerMc) {
        gambleLayerMc->x = 0;
    }
    gambleAnnimationCurrentFrame = 0;
    // The status is set before the block is lifted, so input returns only once the game is ready
    // for a pick.
    setGameStatus(GS_GAMBLE);
    block(key("ShowGamble"), false);
}

// Takes RED or BLACK. The block stays on until continueGambleResult, so a second pick cannot come
// in while the result is on show.
void SlotGame::selectCard(int colour) {
    stopAllSounds();
    block(key("SelectCard"), true);
    auto card = gambleMc ? gambleMc->childAs<vx::MovieClip>("card_mc") : nullptr;
    if (card) {
        card->visible = false;
    }
    if (gambleMc) {
        if (vx::DisplayPtr red = gambleMc->find("select_red_mc")) {
            red->visible = colour == RED;
        }
        if (vx::DisplayPtr black = gambleMc->find("select_black_mc")) {
            black->visible = colour == BLACK;
        }
    }
    setMessageFrame(MF_TEXT);
    setMessageText("");
    ++game.gamble;

    const Terminal& terminal = holder.terminal();
    bool won = false;
    // A doubled win beyond the budget loses without a number being drawn for it.
    if (static_cast<double>(game.paid()) * terminal.denomination * 2 <= terminal.maxWin()) {
        // With a percentage of 90, draws from 1 to 45 win.
        won = Common::randRange(1, 100, _rules.tables().plainDraws) <= terminal.percentage / 2;
    }
    // Values 0 and 1 are red, 2 and 3 black. A lost pick of red gives (1 - 0) * 2 = 2, plus 0 or
    // 1, so a black card is shown at frame 4 or 5.
    const int shown = (won ? colour : 1 - colour) * 2 + Common::randRange(0, 1, true);
    game.setPaid(won ? game.paid() * 2 : 0);
    if (card) {
        card->visible = true;
        card->gotoAndStop(shown + 2);
    }
    if (gambleMc) {
        setText(gambleMc->childAs<vx::TextField>("gamble_win_txt"), std::to_string(game.paid() * 2));
        setText(gambleMc->childAs<vx::TextField>("gamble_amount_txt"), std::to_string(game.paid()));
    }
    setText(winTxt, won ? "WIN " + std::to_string(game.paid()) : "");
    // Copying runs from the oldest end so that no value is overwritten before it has moved on. The
    // list needs at least one entry.
    for (std::size_t i = game.gambleIcons.size() - 1; i > 0; --i) {
        game.gambleIcons[i] = game.gambleIcons[i - 1];
    }
    game.gambleIcons[0] = shown;
    showGambleIcons();
    gambleResult = won ? 1 : 0;
    if (won) {
        playSound("SoundGambleWin" + std::to_string(game.gamble));
    }
    holder.intervalsHolder().addTimeout(key("ContinueGamble"), _config.waitContinueGambleTimeout,
                                        guarded([this] { continueGambleResult(); }));
}

void SlotGame::continueGambleResult() {
    const bool won = gambleResult == 1;
    // A loss goes to idle with nothing paid, a win at MAX_GAMBLES is taken at once, and any other
    // win turns the card back for the next pick.
    const bool over = !won || game.gamble >= MAX_GAMBLES;
    setMessageFrame(over ? MF_GAME_OVER : MF_PICK_COLOUR);
    if (over && gambleMc) {
        gambleMc->removeFromParent();
        gambleMc.reset();
    }
    if (won && over) {
        takeWin();
    } else if (!won) {
        setGameStatus(GS_IDLE);
    } else {
        for (const char* mark : {"select_red_mc", "select_black_mc"}) {
            if (vx::DisplayPtr markMc = gambleMc ? gambleMc->find(mark) : nullptr) {
                markMc->visible = false;
            }
        }
        if (auto card = gambleMc ? gambleMc->childAs<vx::MovieClip>("card_mc") : nullptr) {
            card->gotoAndStop(CARD_BACK);
            if (auto back = card->numChildren() > 0
                                ? std::dynamic_pointer_cast<vx::MovieClip>(card->childAt(0))
                                : nullptr) {
                back->play();
            }
        }
        stopAllSounds();
        loopSound("SoundChangeCard");
        setGameStatus(GS_GAMBLE);
    }
    block(key("SelectCard"), false);
}

// The win is already settled in game.paid(), so leaving only removes the panel. Sounds stop first,
// so that nothing takeWin may start is cut off.
void SlotGame::takeGambleWin() {
    if (gambleMc) {
        gambleMc->removeFromParent();
        gambleMc.reset();
    }
    stopAllSounds();
    takeWin();
}

void SlotGame::showGambleIcons() {
    if (!gambleMc) {
        return;
    }
    for (std::size_t i = 0; i < game.gambleIcons.size(); ++i) {
        if (auto icon = gambleMc->childAs<vx::MovieClip>("card_icon_" + std::to_string(i))) {
            // The icons have no frame for a back, so value v stands at v + 1, one frame earlier
            // than on the large card.
            icon->gotoAndStop(game.gambleIcons[i] + 1);
        }
    }
}
