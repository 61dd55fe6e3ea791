// The template's free-games steps: the award or retrigger message and its prompt, the start of each free
// spin, the end message and the series' win handed over as one waiting win.
#include "games/template/SlotGame.h"

#include "games/template/GameProperties.h"
#include "platform/TextField.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"

#include <string>

namespace {

// The prompt to press a button: a clip inside the message clip's frame 7.
vx::ClipPtr promptOf(const vx::ClipPtr& messageMc) {
    return messageMc ? messageMc->childAs<vx::MovieClip>("message_mc") : nullptr;
}

} // namespace

bool SlotGame::isBonusAward() const {
    return _rules.freeGamesAward(game.slots) > 0;
}

bool SlotGame::isBonusRetrigger() const {
    return game.freeGames > _rules.tables().freeGames;
}

void SlotGame::showBonusMessage(int picture) {
    if (!mainBonusMessageMc) {
        return;
    }
    mainBonusMessageMc->visible = true;
    if (auto pictureMc = mainBonusMessageMc->childAs<vx::MovieClip>("message_mc")) {
        pictureMc->gotoAndStop(picture);
    }
}

std::string SlotGame::bonusStartSound() const {
    if (!_config.bonusAwardSound) {
        return "";
    }
    if (isBonusRetrigger() && !_config.retriggerSound.empty()) {
        return _config.retriggerSound;
    }
    return "Sound" + _config.shortForm + "BonusStart";
}

std::string SlotGame::bonusEndSound() const {
    return "Sound" + _config.shortForm + "BonusEnd";
}

std::int64_t SlotGame::bonusMessageTimeout() const {
    if (isBonusRetrigger() && _config.waitShowRetriggerTimeout > 0) {
        return _config.waitShowRetriggerTimeout;
    }
    return _config.waitShowBonusTimeout;
}

void SlotGame::showBonusWin() {
    setGameStatus(GS_BUSY);
    block(key("Bonus"), true);
    showBonusMessage(isBonusRetrigger() ? BONUS_MESSAGE_RETRIGGER : BONUS_MESSAGE_AWARD);
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = true;
    }
    setMessageFrame(MF_FREE_GAMES);
    if (vx::ClipPtr prompt = promptOf(messageMc)) {
        prompt->gotoAndStop(1);
    }
    stopAllSounds();
    const std::string sound = bonusStartSound();
    if (!sound.empty()) {
        playSound(sound);
    }
    holder.intervalsHolder().addTimeout(key("WaitBonus"), bonusMessageTimeout(),
                                        guarded([this] { waitBonus(); }));
    _seriesWin.setVisible(true);
}

void SlotGame::waitBonus() {
    // Autoplay pauses while the prompt waits; the code that closes the prompt brings it back.
    tmpAutoPlay = autoPlay;
    autoPlay = false;
    block(key("Bonus"), false);
    if (vx::ClipPtr prompt = promptOf(messageMc)) {
        prompt->gotoAndPlay("f1");
    }
    setGameStatus(GS_FREE_GAMES);
}

void SlotGame::startBonus() {
    // The music starts from its beginning each time a prompt closes: at the first award and after every
    // retrigger message, which stops it.
    if (!_config.bonusMusic.empty()) {
        loopSound(_config.bonusMusic);
    }
    autoPlay = tmpAutoPlay;
    setGameStatus(GS_BUSY);
    if (autoPlay) {
        enableAutoPlayCodes();
    }
    if (mainBonusMessageMc) {
        mainBonusMessageMc->visible = false;
    }
    startFreeSpin();
}

void SlotGame::startFreeSpin() {
    startScrolling();
}

void SlotGame::endBonus() {
    block(key("Bonus"), true);
    game.freeGame = 0;
    game.freeGames = 0;
    setGameStatus(GS_BUSY);
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = false;
    }
    showBonusMessage(BONUS_MESSAGE_END);
    if (mainBonusMessageMc) {
        if (auto pictureMc = mainBonusMessageMc->childAs<vx::MovieClip>("message_mc")) {
            setText(pictureMc->childAs<vx::TextField>("win_txt"), std::to_string(game.paid()));
        }
    }
    setMessageFrame(MF_TEXT);
    setMessageText("");
    stopAllSounds();
    const std::string sound = bonusEndSound();
    if (!sound.empty()) {
        playSound(sound);
    }
    holder.intervalsHolder().addTimeout(key("WaitBonus"), _config.waitHideBonusTimeout,
                                        guarded([this] { hideBonus(); }));
    _seriesWin.setVisible(false);
}

void SlotGame::hideBonus() {
    block(key("Bonus"), false);
    if (mainBonusMessageMc) {
        mainBonusMessageMc->visible = false;
    }
    awaitWinChoice();
}
