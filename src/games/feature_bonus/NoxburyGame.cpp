// Noxbury's configuration, its walking figures, the ship's release and the presentation with its sharks and
// chests.
#include "games/feature_bonus/NoxburyGame.h"

#include "games/feature_bonus/NoxburyRules.h"
#include "platform/AssetLibrary.h"
#include "shell/AssetRegistry.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"
#include "shell/SoundManager.h"
#include "terminal/Terminal.h"

#include <algorithm>
#include <string>

namespace {

constexpr int ROWS = SlotRules::ROWS;
// Clips and results use different strides: slotsMc holds CLIPS_PER_REEL clips for each reel, one
// more than game.slots holds cells. An index built with the wrong one lands on another reel from
// reel 2 on.
constexpr int CLIPS_PER_REEL = ROWS + 1;

const NoxburyRules& noxburyRules() {
    return NoxburyRules::instance();
}

// Gives null for a null clip, for one without children and for a first child that is no movie
// clip, so callers test the result before using it.
vx::ClipPtr firstChildClip(const vx::ClipPtr& clipMc) {
    if (!clipMc || clipMc->numChildren() == 0) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<vx::MovieClip>(clipMc->childAt(0));
}

// The key is kept as a plain int so that -1 can stand for "no loop is running" in the ID fields.
int loopKey(const std::string& name) {
    return static_cast<int>(SoundManager::initBackgroundSound(AssetRegistry::sound(name)));
}

// Takes the field by reference and sets it back to -1. A second call then does nothing, and the
// tests for a negative ID let the loop start again.
void stopLoop(int& soundKey) {
    if (soundKey >= 0) {
        SoundManager::removeBackgroundSound(static_cast<SoundManager::Key>(soundKey));
    }
    soundKey = -1;
}

} // namespace

// Starts from the template's configuration and replaces what differs. combsSounds and
// combsTimeouts run in parallel, and SHIP_ENTRY and SHARK_ENTRY point into them: entry 10 is
// "NXBCordwickLeavesShip" with 6600, entry 11 is "NXBShark" with 6900. A sound put in before them
// shifts both, so the constants have to move with it.
SlotGame::Config NoxburyGame::noxburyConfig() {
    Config c = SlotGame::referenceConfig();
    c.title = "Noxbury";
    c.shortForm = "NXB";
    c.combsSounds = {"Win0",
                     "Win1",
                     "Win2",
                     "Win3",
                     "NXBSlot5_7",
                     "NXBSlot6",
                     "NXBSlot9",
                     "Ring0",
                     "Ring1",
                     "Ring2",
                     "NXBCordwickLeavesShip",
                     "NXBShark"};
    c.combsTimeouts = {579, 743, 1718, 4330, 4400, 3300, 3700, 1136, 2591, 3569, 6600, 6900};
    c.combsTimeoutIndexes = {{-1, 0, 1, 2, 3},  {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
                             {-1, -1, 1, 2, 3}, {-1, -1, 1, 4, 4}, {-1, -1, 1, 5, 5}, {-1, -1, 1, 4, 4},
                             {0, 0, 1, 2, 3},   {-1, -1, 6, 6, 6}};
    c.rings = {{10000, 9}, {1000, 8}, {100, 7}};
    c.scatterLandingSounds = false;
    c.infoPagesClass = {"NoxburyPayTable", "NoxburyInfo"};
    c.waitShowBonusTimeout = 0;
    c.waitHideBonusTimeout = WAIT_HIDE_BONUS_TIMEOUT;
    c.doubledPays = false;
    c.bonusAwardSound = false;
    return c;
}

NoxburyGame::NoxburyGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, NoxburyRules::instance(), record, noxburyConfig()) {}

// The cast is to a reference, so a record of another type throws std::bad_cast here instead of
// giving null.
NoxburyProperties& NoxburyGame::noxbury() const {
    return dynamic_cast<NoxburyProperties&>(game);
}

// The layer is looked up once and required, because releaseCordwick and showChest add figures to
// it without a test. A drawing without it fails at start-up, not in the middle of a free spin.
void NoxburyGame::initScreen() {
    SlotGame::initScreen();
    cordwicksLayer = find("cordwicks_mc/cordwicks_layer");
    if (!cordwicksLayer) {
        throw vx::AssetError("the drawn clip \"NoxburyGame\" has no child \"cordwicks_mc/cordwicks_layer\"");
    }
}

// The template's clips already stand on a symbol when this runs. Frame numbers start at 1 and
// symbols at 0, so a clip on frame 4 carries symbol 3.
void NoxburyGame::initSlots() {
    SlotGame::initSlots();
    for (std::size_t i = 0; i < slotsMc.size(); ++i) {
        const vx::ClipPtr& clipMc = slotsMc[i];
        applyChildRule(clipMc, static_cast<int>(i) / CLIPS_PER_REEL, clipMc->currentFrame() - 1);
    }
}

// Passes the reel's first two result cells as the symbols to exclude, together with the reel and
// whether this is a free spin.
int NoxburyGame::hiddenSlotSymbol(int reel) const {
    const int* rows = &game.slots[static_cast<std::size_t>(reel * ROWS)];
    const std::array<int, 2> above{rows[0], rows[1]};
    return noxburyRules().getRandomSlot(above, reel, game.freeGame > 0, true);
}

// The base call comes first, since the rule sets the look of the art for the symbol the clip has
// just been given.
void NoxburyGame::enterReelSymbol(int reel, int k, int symbol) {
    SlotGame::enterReelSymbol(reel, k, symbol);
    applyChildRule(slotsMc[static_cast<std::size_t>(reel * CLIPS_PER_REEL + k)], reel, symbol);
}

// The same BONUS symbol has two looks: frame "f2" on the last reel, where it is the island, and
// frame 1 elsewhere, where it is the ship. The other branch matters as well, as it returns art
// that still stands on "f2" or on an animation frame to its resting look.
void NoxburyGame::applyChildRule(const vx::ClipPtr& clipMc, int reel, int symbol) const {
    vx::ClipPtr art = firstChildClip(clipMc);
    if (!art) {
        return;
    }
    if (reel == NoxburyRules::LAST_REEL && symbol == NoxburyRules::BONUS) {
        art->gotoAndStop("f2");
    } else {
        art->gotoAndStop(1);
    }
}

int NoxburyGame::fillerSymbol(int reel, std::span<const int> exclude) const {
    return noxburyRules().getRandomSlot(exclude, reel, game.freeGame > 0, true);
}

void NoxburyGame::startReelSounds() {
    if (game.freeGames == 0) {
        SlotGame::startReelSounds();
        return;
    }
    // A free spin plays no reel sound: the music goes on, or starts again after a presentation stopped it.
    if (bonusMusicID < 0) {
        bonusMusicID = loopKey("SoundNXBBonus");
    }
    // Cleared before the walk starts, because cordwicksOnEnterFrame takes the first figure to
    // arrive while this is false as the one that ends the walk.
    boatMovingEnded = false;
    startWalk();
}

// Figures walk independently, each with its own frame handler registered under its own pointer, so
// that one arriving figure disconnects only itself. Empty slots are skipped.
void NoxburyGame::startWalk() {
    for (const vx::ClipPtr& figure : cordwicksMc) {
        if (!figure) {
            continue;
        }
        // One loop serves all the figures: the first one found starts it, and for the others the
        // ID is no longer negative.
        if (boatMoveSoundID < 0) {
            boatMoveSoundID = loopKey("SoundNXBBoatMove");
        }
        vx::MovieClip* walking = figure.get();
        figure->onEnterFrame.connect(guarded([this, walking] { cordwicksOnEnterFrame(walking); }), walking);
        figure->gotoAndPlay("f3");
    }
}

// Runs on each frame of a walking figure and acts only on BOAT_MOVING_LAST_FRAME. Every arriving
// figure goes back to frame 1 and has its x moved by one reel's width and gap, so that it rests
// where the walk brought it. Only the first arrival goes on to shift the slots and to begin the
// reel stop; without that test, a spin with three figures would rotate the array three times.
void NoxburyGame::cordwicksOnEnterFrame(vx::MovieClip* figure) {
    if (figure->currentFrame() != BOAT_MOVING_LAST_FRAME) {
        return;
    }
    figure->onEnterFrame.disconnectIdentity(figure);
    figure->gotoAndStop(1);
    figure->x += config().slotDeltaX + config().slotWidth;
    if (boatMovingEnded) {
        return;
    }
    boatMovingEnded = true;
    stopLoop(boatMoveSoundID);
    if (cordwicksMc.back()) {
        removeCordwick(FIGURE_SLOTS - 1); // it stood on reel 5 and has walked off the reels
    }
    // Moves every figure one slot up and brings the last slot, emptied just above, round to the
    // front. With figures A, B and C in slots 0, 2 and 4, C is removed and the result is A in slot
    // 1 and B in slot 3. Slot 0 is then free for a figure released in this spin.
    std::rotate(cordwicksMc.rbegin(), cordwicksMc.rbegin() + 1, cordwicksMc.rend());
    IntervalsHolder& timers = holder.intervalsHolder();
    timers.removeInterval(key("RunScrolling"));
    timers.addInterval(key("EndScrolling"), config().scrollInterval, guarded([this] { endScrolling(); }));
}

// The outcome is decided first, since the stop plan reads the new game.slots. With a figure on
// screen in a free spin the method returns with "RunScrolling" still active, and
// cordwicksOnEnterFrame makes the same change of intervals later. Otherwise the stop begins here.
void NoxburyGame::getScrollingGameResult() {
    const Terminal& terminal = holder.terminal();
    slotRules().decideOutcome(game, terminal.percentage, terminal.maxWin(), terminal.denomination);
    initStopPlan();
    const bool walking = game.freeGame != 0 && std::any_of(cordwicksMc.begin(), cordwicksMc.end(),
                                                           [](const vx::ClipPtr& figure) { return figure; });
    if (walking) {
        return; // the reels turn on until the walk's first arrival
    }
    IntervalsHolder& timers = holder.intervalsHolder();
    timers.removeInterval(key("RunScrolling"));
    timers.addInterval(key("EndScrolling"), config().scrollInterval, guarded([this] { endScrolling(); }));
}

// No reel runs in reverse. The island's sound depends on the ship: a BONUS on the last reel stays
// silent unless reel 1 shows one too, so a player hears the second sound only when the pair is
// complete.
void NoxburyGame::initStopPlan() {
    const auto count = static_cast<std::size_t>(reels());
    currentStopScrollingArray = config().stopScrollingArray;
    currentScrollingReverseArray.assign(count, 0);
    stopScrollingSounds.assign(count, "");
    addScrollSoundIndex = 0;
    if (NoxburyRules::bonusRow(game.slots, 0) >= 0) {
        stopScrollingSounds.front() = "NXBBonusSlot1";
        if (NoxburyRules::bonusRow(game.slots, NoxburyRules::LAST_REEL) >= 0) {
            stopScrollingSounds.back() = "NXBBonusSlot2";
        }
    }
}

void NoxburyGame::endReelSounds() {
    // The presentation decides which sounds end.
}

vx::ClipPtr NoxburyGame::cellArt(int reel, int row) const {
    return firstChildClip(getSlotMc(reel, row));
}

// Turns the finished result into the list of actions that the presentation plays in turn: release,
// sharks, chests, lines, scatters. The amounts shown are worked out again here from the record and
// the rules' tables, so a change to how the rules pay has to be matched here.
void NoxburyGame::showWin() {
    block(key("ShowWin"), true);
    winActions.clear();
    winActionIndex = 0;
    winnerPaid = 0;
    totalWin = 0;
    showWinStarted = false;
    animationEnded = false;
    animatedCordwicks.fill(false);
    const NoxburyProperties& record = noxbury();
    const bool freeSpin = game.freeGame > 0;
    const int lines = game.lines;
    const int bet = game.betPerLine;

    int ship = -1;
    int island = -1;
    std::vector<int> scatterCells;
    std::vector<WinAction> actions;
    // Cells are numbered reel by reel, so reel 1 is finished before the others are looked at. That
    // is why an island can be tested against `ship` at once; in row order, a last-reel BONUS could
    // come before its ship and be missed.
    for (int cell = 0; cell < reels() * ROWS; ++cell) {
        const int reel = cell / ROWS;
        const int row = cell % ROWS;
        const int symbol = game.slots[static_cast<std::size_t>(cell)];
        if (symbol == NoxburyRules::BONUS) {
            if (reel == 0) {
                ship = row;
            } else if (ship >= 0) {
                island = row;
            }
        } else if (symbol == NoxburyRules::SCATTER) {
            scatterCells.push_back(cell);
        } else if (symbol == NoxburyRules::SHARK && freeSpin && reel > 0 &&
                   record.cordwicks[static_cast<std::size_t>(reel - 1)] == row) {
            WinAction shark;
            shark.type = SHARK;
            shark.extra["cordwick_index"] = reel;
            shark.extra["shark_index"] = row;
            actions.push_back(std::move(shark));
        }
    }
    // Outside free spins a ship alone does nothing and needs its island. In a free spin it
    // releases a figure either way, and without an island the action keeps the type CORDWICK and a
    // win of 0.
    if (ship >= 0 && (freeSpin || island >= 0)) {
        WinAction release;
        release.type = island >= 0 ? WinAction::BONUS : CORDWICK;
        release.extra["ship_index"] = ship;
        if (island >= 0) {
            release.extra["island_index"] = island;
            // Index 1 is the pay for two symbols, and it counts per total bet: an entry of 2 with
            // 5 credits on each of 10 lines gives 2 × 5 × 10 = 100.
            release.win = noxburyRules().tables().payTable[NoxburyRules::BONUS][1] * bet * lines;
        }
        winActions.push_back(std::move(release));
    }
    // The sharks were collected apart because the release is only known after the scan and has to
    // come before them.
    winActions.insert(winActions.end(), actions.begin(), actions.end());
    for (const NoxburyProperties::Chest& entry : record.chests) {
        WinAction chest;
        chest.type = CHEST;
        chest.win = NoxburyRules::chestWin(entry, lines, bet);
        chest.extra["cordwick_index"] = entry.collector;
        // Numbers the nine directions row by row from the upper left. A chest one reel right and
        // one row up has dx 1 and dy -1, which gives 0 × 3 + 2 = 2; one on the figure's own cell
        // gives 4, UNDER_FIGURE. The frame tables in the header are indexed by this number.
        chest.extra["animation_index"] = (entry.dy + 1) * 3 + (entry.dx + 1);
        // An offset from the figure, not a place on the screen: openChest sets it on a clip inside
        // the figure's clip.
        chest.extra["chest_x"] = entry.dx * (config().slotDeltaX + config().slotWidth);
        chest.extra["chest_y"] = entry.dy * config().slotHeight;
        winActions.push_back(std::move(chest));
    }

    std::vector<int> winningCells;
    const std::vector<std::vector<int>>& payLines = noxburyRules().tables().payLines;
    for (int l = 0; l < lines && l < lineCount(); ++l) {
        const std::vector<int>& rows = payLines[static_cast<std::size_t>(l)];
        std::array<int, 5> symbols{};
        std::array<bool, 5> figureCell{};
        for (int reel = 0; reel < reels(); ++reel) {
            const auto r = static_cast<std::size_t>(reel);
            int symbol = game.slots[r * ROWS + static_cast<std::size_t>(rows[r])];
            if (freeSpin) {
                // In free spins a ship on reel 1 counts as a wild, and so does a figure standing
                // on the line, except where it shares its cell with a shark. The symbol is
                // replaced before getLineWin sees it, so the line is valued with the wild in
                // place.
                figureCell[r] = reel == 0
                                    ? symbol == NoxburyRules::BONUS
                                    : record.cordwicks[r - 1] == rows[r] && symbol != NoxburyRules::SHARK;
                if (figureCell[r]) {
                    symbol = NoxburyRules::WILD;
                }
            }
            symbols[r] = symbol;
        }
        const SlotRules::LineWin lineWin = noxburyRules().getLineWin(symbols);
        if (lineWin.pay <= 0) {
            continue;
        }
        WinAction line;
        line.type = WinAction::LINE;
        line.line = l + 1;
        line.win = lineWin.pay * bet;
        line.slot = lineWin.symbol;
        line.slots = lineWin.length;
        for (int reel = 0; reel < lineWin.length; ++reel) {
            const auto r = static_cast<std::size_t>(reel);
            // A figure's cell is marked for its cheer and left out of the line's cells, so the
            // symbol art beneath it is not animated. The marks add up over all the winning lines.
            if (figureCell[r]) {
                animatedCordwicks[r] = true;
            } else {
                line.cells.push_back(reel * ROWS + rows[r]);
            }
        }
        winningCells.insert(winningCells.end(), line.cells.begin(), line.cells.end());
        winActions.push_back(std::move(line));
    }
    const int scatters = static_cast<int>(scatterCells.size());
    if (scatters >= SCATTERS_FOR_BONUS) {
        WinAction scatter;
        scatter.type = WinAction::SCATTER;
        scatter.slot = NoxburyRules::SCATTER;
        scatter.slots = scatters;
        // The line count is already part of what scatterWin returns, so only the bet per line is
        // multiplied in.
        scatter.win = noxburyRules().scatterWin(game.slots, lines) * bet;
        scatter.cells = scatterCells;
        winningCells.insert(winningCells.end(), scatterCells.begin(), scatterCells.end());
        winActions.push_back(std::move(scatter));
    }
    for (const WinAction& action : winActions) {
        totalWin += action.win;
    }

    // With nothing to show, the block is lifted at once and play leads on. The sounds are stopped
    // only outside free spins, so the bonus music runs on through a spin without a win.
    if (winActions.empty()) {
        block(key("ShowWin"), false);
        if (game.freeGames == 0) {
            stopAllSounds();
        }
        leadOnAfterWin(false);
        return;
    }
    stopAllSounds();
    // The loop has just been stopped with the other sounds. Dropping its key is what makes
    // startReelSounds start the music again at the next free spin.
    bonusMusicID = -1;
    // A cell on two winning lines is listed twice, which only sends its art to "f1" twice within
    // the same pass.
    for (int cell : winningCells) {
        if (vx::ClipPtr art = cellArt(cell / ROWS, cell % ROWS)) {
            art->gotoAndPlay("f1");
        }
    }
    showWinAnimation();
}

// The index is back at 0 when the last action has been shown. If the release's frame handler has
// already laid the figure, the call finds no ship and does nothing.
void NoxburyGame::showWinAnimation() {
    if (winActionIndex == 0 && showWinStarted && !animationEnded) {
        // The cycle is over: a release that the art has not finished yet lays its figure now.
        releaseCordwick();
    }
    SlotGame::showWinAnimation();
}

// The chest's callbacks run on later frames and have no action passed to them, so they find theirs
// through the index that showWinAction stored.
const WinAction& NoxburyGame::shownAction() const {
    return winActions.at(static_cast<std::size_t>(showWinActionIndex));
}

// Lines and scatters go to the template, and the other types are handled here. The result is the
// time the action takes; for a chest with its figure on screen it is -1, because the swim, the
// opening and the timeout end in endChestWinAnimation, which leads on by itself.
int NoxburyGame::showWinAction(int index) {
    showWinActionIndex = index;
    const WinAction& action = winActions.at(static_cast<std::size_t>(index));
    if (action.isLine()) {
        // The figures of all winning lines cheer together on the first line shown. Clearing the
        // marks afterwards keeps them from starting again on the next line or in a later cycle.
        for (std::size_t reel = 0; reel < cordwicksMc.size(); ++reel) {
            if (animatedCordwicks[reel] && cordwicksMc[reel]) {
                cordwicksMc[reel]->gotoAndPlay("f1");
            }
        }
        animatedCordwicks.fill(false);
    }
    if (action.isLine() || action.isScatter()) {
        return SlotGame::showWinAction(index);
    }
    if (action.type == CHEST) {
        setText(winActionTypeTxt, "");
        setText(winActionPaidTxt, "");
        return showChest(action);
    }
    // Chests have returned by now, since their amount is added when the chest has opened. Adding
    // it here too would count it twice.
    winnerPaid += action.win;
    setText(winActionTypeTxt, action.isBonus() ? "BONUS PAYS" : "");
    setText(winActionPaidTxt, action.win == 0 ? "" : std::to_string(action.win));
    if (action.win != 0) {
        showWinnerPaid();
    }
    if (action.type == SHARK) {
        showShark(action);
        return playCombination(SHARK_ENTRY, action.win);
    }
    showShip(action);
    return playCombination(SHIP_ENTRY, action.win);
}

// Keeps the ship and its row for the release, which happens some frames later, and turns the
// island to "f3" until hideWinAction sets it back to "f2".
void NoxburyGame::showShip(const WinAction& action) {
    const int row = action.extra.at("ship_index");
    if (vx::ClipPtr shipArt = cellArt(0, row)) {
        _releasingShip = shipArt;
        _releasingRow = row;
        vx::MovieClip* released = shipArt.get();
        shipArt->onEnterFrame.connect(guarded([this] { cordwickLeavesShipOnEnterFrame(); }), released);
        shipArt->gotoAndPlay("f1");
    }
    if (action.isBonus()) {
        if (vx::ClipPtr islandArt = cellArt(NoxburyRules::LAST_REEL, action.extra.at("island_index"))) {
            islandArt->gotoAndStop("f3");
        }
    }
}

// The release falls two frames before the clip's end: a ship of 60 frames lays its figure on frame
// 58.
void NoxburyGame::cordwickLeavesShipOnEnterFrame() {
    if (_releasingShip && _releasingShip->currentFrame() == _releasingShip->totalFrames() - 2) {
        releaseCordwick();
    }
}

// Reached from the ship's frame handler or from the end of the cycle, whichever comes first.
// Taking _releasingShip away at the start makes the later call return, so one ship never lays two
// figures.
void NoxburyGame::releaseCordwick() {
    if (!_releasingShip) {
        return;
    }
    const vx::ClipPtr ship = std::move(_releasingShip);
    _releasingShip.reset();
    ship->onEnterFrame.disconnectIdentity(ship.get());
    // Needed when the end of the cycle forces the release: the ship may then stand on an earlier
    // frame, and it ends on the same one as after a normal release.
    ship->gotoAndStop(ship->totalFrames() - 2);
    vx::ClipPtr figure = AssetRegistry::createClip("NoxburyCordwick");
    figure->gotoAndStop(1);
    figure->x = 0;
    figure->y = static_cast<double>(_releasingRow) * config().slotHeight;
    cordwicksLayer->addChild(figure);
    // An older figure in slot 0 is taken off the layer first. If its pointer were simply
    // overwritten, removeCordwick could no longer reach it.
    if (cordwicksMc.front()) {
        removeCordwick(0);
    }
    cordwicksMc.front() = figure;
}

// The figure disappears as the shark's animation starts. Its slot is empty from then on, so it
// takes no part in the cheer or the next walk.
void NoxburyGame::showShark(const WinAction& action) {
    const int reel = action.extra.at("cordwick_index");
    if (vx::ClipPtr sharkArt = cellArt(reel, action.extra.at("shark_index"))) {
        sharkArt->gotoAndPlay("f1");
    }
    removeCordwick(reel);
}

// Starts the chest's sequence: swim out, open, show the win, swim back. Each step connects the
// handler that begins the next, and a chest under its figure skips both swims.
int NoxburyGame::showChest(const WinAction& action) {
    const vx::ClipPtr& figure = cordwicksMc.at(static_cast<std::size_t>(action.extra.at("cordwick_index")));
    if (!figure) {
        // Without its collector on screen the chest still pays, in place of the swim and the opening.
        winnerPaid += action.win;
        setText(winActionTypeTxt, "CHEST PAYS");
        setText(winActionPaidTxt, std::to_string(action.win));
        showWinnerPaid();
        playSound("SoundNXBChestWin");
        return CHEST_WIN_TIMEOUT;
    }
    cordwicksLayer->addChild(figure);
    const auto direction = static_cast<std::size_t>(action.extra.at("animation_index"));
    if (direction == UNDER_FIGURE) {
        figure->gotoAndStop("f2");
        openChest();
        return -1;
    }
    vx::MovieClip* swimming = figure.get();
    // The swims are stretches of one long clip, so the handler has to catch the end of its own
    // stretch or the next one would play. For direction 5, one reel to the right, frames 370 to
    // 407 lead out and 408 to 445 lead back.
    figure->onEnterFrame.connect(guarded([this] { cordwickSwimToChestOnEnterFrame(); }), swimming);
    figure->gotoAndPlay(cordwickSwimsToChestFirstFrame[direction]);
    cordwickWimSoundID = loopKey("SoundNXBCordwickSwim");
    return -1;
}

void NoxburyGame::cordwickSwimToChestOnEnterFrame() {
    const WinAction& action = shownAction();
    const vx::ClipPtr& figure = cordwicksMc.at(static_cast<std::size_t>(action.extra.at("cordwick_index")));
    const auto direction = static_cast<std::size_t>(action.extra.at("animation_index"));
    if (!figure || figure->currentFrame() != cordwickSwimsToChestLastFrame[direction]) {
        return;
    }
    stopSwimSound();
    figure->onEnterFrame.disconnectIdentity(figure.get());
    figure->gotoAndStop("f2");
    openChest();
}

// The figure has to be present and already on "f2", where its clip holds "chest_mc"; both callers
// set that frame just before. The name is looked up for each opening, and a clip without it
// throws.
void NoxburyGame::openChest() {
    const WinAction& action = shownAction();
    const vx::ClipPtr& figure = cordwicksMc.at(static_cast<std::size_t>(action.extra.at("cordwick_index")));
    _openingChest = figure->childAs<vx::MovieClip>("chest_mc");
    if (!_openingChest) {
        throw vx::AssetError("the drawn clip \"NoxburyCordwick\" has no child \"chest_mc\" on \"f2\"");
    }
    _openingChest->x = action.extra.at("chest_x");
    _openingChest->y = action.extra.at("chest_y");
    _openingChest->onEnterFrame.connect(guarded([this] { showChestWinOnEnterFrame(); }), _openingChest.get());
    _openingChest->gotoAndPlay("f2");
    playSound("SoundNXBChestWin");
}

// Waits for the last frame of the opening, then disconnects itself before paying. Otherwise the
// chest, stopped on that frame, would add its win again on every following frame.
void NoxburyGame::showChestWinOnEnterFrame() {
    if (!_openingChest || _openingChest->currentFrame() != _openingChest->totalFrames()) {
        return;
    }
    const vx::ClipPtr chest = std::move(_openingChest);
    _openingChest.reset();
    chest->stop();
    chest->onEnterFrame.disconnectIdentity(chest.get());
    const WinAction& action = shownAction();
    setText(chest->childAs<vx::TextField>("chest_win_txt"), std::to_string(action.win));
    winnerPaid += action.win;
    setText(winActionTypeTxt, "CHEST PAYS");
    setText(winActionPaidTxt, std::to_string(action.win));
    showWinnerPaid();
    holder.intervalsHolder().addTimeout(key("ChestWin"), CHEST_WIN_TIMEOUT,
                                        guarded([this] { hideChestWin(); }));
}

// Called when the win has been shown for CHEST_WIN_TIMEOUT. A figure that swam out now swims back;
// one that stayed on its cell, or is gone, ends the action at once.
void NoxburyGame::hideChestWin() {
    holder.intervalsHolder().removeTimeout(key("ChestWin"));
    const WinAction& action = shownAction();
    const auto direction = static_cast<std::size_t>(action.extra.at("animation_index"));
    const vx::ClipPtr& figure = cordwicksMc.at(static_cast<std::size_t>(action.extra.at("cordwick_index")));
    if (direction == UNDER_FIGURE || !figure) {
        endChestWinAnimation();
        return;
    }
    vx::MovieClip* swimming = figure.get();
    figure->onEnterFrame.connect(guarded([this] { cordwickSwimToBoatOnEnterFrame(); }), swimming);
    figure->gotoAndPlay(cordwickSwimsToBoatFirstFrame[direction]);
    cordwickWimSoundID = loopKey("SoundNXBCordwickSwim");
}

void NoxburyGame::cordwickSwimToBoatOnEnterFrame() {
    const WinAction& action = shownAction();
    const vx::ClipPtr& figure = cordwicksMc.at(static_cast<std::size_t>(action.extra.at("cordwick_index")));
    const auto direction = static_cast<std::size_t>(action.extra.at("animation_index"));
    if (!figure || figure->currentFrame() != cordwickSwimsToBoatLastFrame[direction]) {
        return;
    }
    stopSwimSound();
    figure->onEnterFrame.disconnectIdentity(figure.get());
    endChestWinAnimation();
}

void NoxburyGame::endChestWinAnimation() {
    const WinAction& action = shownAction();
    if (const vx::ClipPtr& figure =
            cordwicksMc.at(static_cast<std::size_t>(action.extra.at("cordwick_index")))) {
        figure->gotoAndStop(1);
    }
    const int count = static_cast<int>(winActions.size());
    // Moves on by hand, as no time was returned for this action. After the last of three actions,
    // 2 + 1 reaches the count and the index becomes 0, which showWinAnimation reads as the end of
    // the cycle.
    winActionIndex = showWinActionIndex + 1 >= count ? 0 : showWinActionIndex + 1;
    showWinAnimation();
}

void NoxburyGame::stopSwimSound() {
    stopLoop(cordwickWimSoundID);
}

void NoxburyGame::hideWinAction(int index) {
    SlotGame::hideWinAction(index);
    const WinAction& action = winActions.at(static_cast<std::size_t>(index));
    if (action.isBonus()) {
        if (vx::ClipPtr islandArt = cellArt(NoxburyRules::LAST_REEL, action.extra.at("island_index"))) {
            islandArt->gotoAndStop("f2");
        }
    }
}

// The two texts differ: the message counts what this presentation has paid so far, while the WIN
// field takes its amount from seriesWinSoFar.
void NoxburyGame::showWinnerPaid() {
    setMessageFrame(MF_TEXT);
    setMessageText(std::to_string(winnerPaid) + " CREDITS WON");
    setText(winTxt, "WIN " + std::to_string(seriesWinSoFar()));
}

void NoxburyGame::initPayTable(const vx::ClipPtr& page) {
    const std::vector<std::vector<int>>& payTable = noxburyRules().tables().payTable;
    for (std::size_t symbol = 0; symbol < payTable.size(); ++symbol) {
        const bool totalBets = symbol == NoxburyRules::SCATTER || symbol == NoxburyRules::BONUS;
        for (std::size_t count = 1; count <= payTable[symbol].size(); ++count) {
            // Scatter and bonus pays count per total bet, the others per line. With an entry of 5,
            // a bet of 2 and 10 lines, the page shows 100 for the scatter and 10 for a line
            // symbol. The field name uses the count from 1, the table the count less one.
            const int pay = payTable[symbol][count - 1] * game.betPerLine * (totalBets ? int{game.lines} : 1);
            setText(
                fieldNamed(*page, "slot_" + std::to_string(symbol) + "_" + std::to_string(count) + "_txt"),
                std::to_string(pay));
        }
    }
}

void NoxburyGame::showBonusWin() {
    if (mainBonusMessageMc) {
        mainBonusMessageMc->visible = true;
        if (auto pictureMc = mainBonusMessageMc->childAs<vx::MovieClip>("message_mc")) {
            pictureMc->gotoAndStop(isBonusRetrigger() ? BONUS_MESSAGE_RETRIGGER : BONUS_MESSAGE_AWARD);
        }
    }
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = true;
    }
    setMessageFrame(MF_FREE_GAMES);
    if (messageMc) {
        if (auto prompt = messageMc->childAs<vx::MovieClip>("message_mc")) {
            prompt->gotoAndPlay("f1");
        }
    }
    SoundManager::removeSimpleSounds();
    // The setting is saved before the next line turns autoplay off; in the other order the saved
    // value would always be false.
    tmpAutoPlay = autoPlay;
    autoPlay = false;
    setGameStatus(GS_FREE_GAMES);
}

void NoxburyGame::endBonus() {
    SlotGame::endBonus();
    bonusMusicID = -1;
}

// Clears the figures on screen and in the record together. If only the clips went, the record
// would still place figures that count as wilds, meet sharks and collect chests unseen.
void NoxburyGame::hideBonus() {
    removeAllCordwicks();
    noxbury().cordwicks = NoxburyProperties::NO_FIGURES;
    SlotGame::hideBonus();
}

void NoxburyGame::removeCordwick(int slot) {
    vx::ClipPtr& figure = cordwicksMc.at(static_cast<std::size_t>(slot));
    if (!figure) {
        return;
    }
    // The walk's handler holds a bare pointer to the figure, so it is disconnected before the slot
    // lets go of the clip. The slot ends up null, which the other methods read as "no figure on
    // this reel".
    figure->onEnterFrame.disconnectIdentity(figure.get());
    figure->removeFromParent();
    figure.reset();
}

void NoxburyGame::removeAllCordwicks() {
    for (int slot = 0; slot < FIGURE_SLOTS; ++slot) {
        removeCordwick(slot);
    }
}
