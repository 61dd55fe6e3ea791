// The screen template that every slot game follows: a page built from the game's drawn screen, with its
// statuses and control dispatch, bets and lines, the spin and its reel animation, the win presentation, the
// take, the double-up, autoplay, the pay-table pages and free games.
//
// Shape: a game's screen class derives from SlotGame (and from RulesFacade of its rules for the class-level
// operations) and hands its rules, its record and its Config to the constructor; the game's factory in the
// catalog calls construct() right after the constructor, so that the construction reaches its overrides.
// Every step of the design is a virtual operation under its own name; a game overrides the steps it changes.
// Nothing of a game's tables lives here: geometry, stop counters, timings and sound tables all come from the
// Config.
#pragma once

#include "games/template/SeriesWinClip.h"
#include "games/template/SlotRules.h"
#include "games/template/WinAction.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class GameClient;
class GameProperties;

class SlotGame : public vx::MovieClip {
public:
    // What the screen waits for; each status has its enable mask and its rows of the dispatcher.
    enum GameStatus : int {
        GS_BUSY = -1, // an animation runs: every code off
        GS_IDLE = 0,
        GS_WIN = 1,        // a win waits: take or double up
        GS_FREE_GAMES = 2, // the free-games prompt waits for any code
        GS_GAMBLE = 3,     // a double-up card is shown
        GS_INFO = 4,       // a pay-table page is shown
    };
    // The control codes a game reacts to, named after what they do in GS_IDLE; the double-up picks its
    // colours on two of them.
    enum CtrlCode : int {
        CODE_EXIT = 0,
        CODE_INFO = 1,
        CODE_LINES_1 = 2, // codes 2 to 6 play 1, 3, 5, 7 and 9 lines
        CODE_LINES_9 = 6,
        CODE_START = 7, // also takes a waiting win and ends autoplay
        CODE_BET = 8,   // also opens the double-up of a waiting win
        CODE_MAX_BET = 9,
        CODE_AUTOPLAY = 17, // a long press of button 7
        CODE_DENOMINATION = 18,
        CODE_RED = CODE_LINES_1,
        CODE_BLACK = CODE_LINES_9,
    };
    // Frames of the message clip `message_mc`.
    enum MessageFrame : int {
        MF_TEXT = 1,            // free text in `message_txt`
        MF_PRESS_START = 2,     // idle with credits
        MF_INSERT_CREDITS = 3,  // idle without credits
        MF_TAKE_OR_GAMBLE = 4,  // a win waits
        MF_GAME_OVER = 5,       // idle after double-ups on the last win
        MF_FREE_GAMES_OVER = 6, // idle after a series of free games
        MF_FREE_GAMES = 7,      // the free-games prompt
        MF_PICK_COLOUR = 8,     // the double-up waits for a colour
    };
    // Entries of an enable mask: one per control code.
    static constexpr int CTRL_CODES = 20;
    // Double-ups allowed on one win.
    static constexpr int MAX_GAMBLES = 5;
    // Scatters on one screen that award free games.
    static constexpr int SCATTERS_FOR_BONUS = 3;
    // Pictures of the free-games message.
    enum BonusMessage : int {
        BONUS_MESSAGE_AWARD = 1, // a first award
        BONUS_MESSAGE_END = 2,   // the end of a series
        BONUS_MESSAGE_RETRIGGER = 3,
    };
    // A row of the input dispatcher: in `status`, `code` (ANY_CODE: every code) runs `action` with the code.
    static constexpr int ANY_CODE = -1;
    struct ControlRow {
        int status;
        int code;
        std::function<void(int code)> action;
    };
    using ControlRows = std::vector<ControlRow>;

    using Mask = std::array<int, CTRL_CODES>;

    // The looks of the scatter on one reel, labels of its symbol clip's first child: standing and winning
    // in paid spins, standing and winning in the free-games mode. A standing look is shown and stopped, a
    // winning one played from its start.
    struct BonusLabels {
        std::string standing;
        std::string winning;
        std::string freeStanding;
        std::string freeWinning;
    };

    // The values of one game's screen. The game fills every table; the constants carry the template's values.
    struct Config {
        std::string title;     // prefix of the game's assets, timer keys and input blocks ("Marivique")
        std::string shortForm; // the game's own sound names start with it ("MVQ")

        // Reels: a reel's stop counter starts at its entry of stopScrollingArray (one entry per reel).
        std::vector<int> stopScrollingArray;
        std::vector<int> scrollingReverseArray; // the bounce of a landed reel, px per step, positive down
        int stopScrollingAdd = 0; // extra counter steps per reel after the one holding the second scatter
        int scrollStepY = 0;      // px a spinning reel moves per step
        int slotDeltaX = 0;       // gap between two reels
        int slotWidth = 0;
        int slotHeight = 0;               // also the row pitch
        std::int64_t scrollInterval = 40; // ms of a reel step
        std::string addScrollSound;       // added-reeling sound without "Sound"; empty for none
        std::int64_t addScrollSoundInterval = 40;
        // A reel holding a scatter that can still be one of an award lands with the game's scatter sound
        // instead of the stop sound.
        bool scatterLandingSounds = true;

        // Win presentation: sound names without "Sound", their times in ms, and per symbol and count − 1 the
        // entry of both (−1 where nothing pays).
        std::vector<std::string> combsSounds;
        std::vector<int> combsTimeouts;
        std::vector<std::vector<int>> combsTimeoutIndexes;
        // The rings played before the combination sound: {least win in credits, entry}, highest first.
        std::vector<std::pair<int, int>> rings;
        // A winning cell that several actions share starts its animation once, from the label the last of
        // them gives, rather than once per action.
        bool startEachCellOnce = false;

        // The scatter's own looks, for a scatter whose art differs by reel and mode: per reel the labels of
        // its symbol clip's first child (BonusLabels). Empty: the scatter's art is like every symbol's.
        std::vector<BonusLabels> bonusLabels;
        // Reel fillers draw from the free-games strip only in the free-games mode (freeGamesMode), not
        // already while the spin that opens a series lands.
        bool fillersFollowFreeGamesMode = false;
        // A spin that awards free games without a scatter pay shows a last action "BONUS PAYS" with no
        // amount, sound or time of its own, and its scatter cells win.
        bool bonusAction = false;

        std::vector<int> bets; // the bet-per-line ladder
        std::vector<std::string> infoPagesClass;

        // Games that always play all their lines take no line codes.
        bool selectableLines = true;
        // The clip of a line mark, at the frame of its line number.
        std::string lineMarkClass = "CommonGameLines";
        // Pay labels "slot_<symbol>_txt" on the screen and the pay-table page: the symbol's top pay for the
        // bet.
        bool payLabels = false;
        // A clip of the screen that plays "f1" while a win is shown and "f2" otherwise; empty for none.
        std::string winLookClip;
        // The entry of combsSounds and combsTimeouts that a field bonus plays alone.
        int fieldBonusCombination = -1;

        int waitContinueGambleTimeout = 600;
        int gambleAnnimationTotalFrames = 12;
        std::int64_t gambleAnimationInterval = 20;
        int takeVolume = 9;
        std::int64_t takeInterval = 40;
        int waitShowBonusTimeout = 0;
        int waitHideBonusTimeout = 0;
        int infoPageAnimationTotalFrames = 12;
        std::int64_t infoPageAnimationInterval = 20;
        std::int64_t beginAutoPlayTimeout = 1000;
        double gambleLayerParkX = 640; // where the double-up layer waits, off the screen

        // Free-games features several games share; the defaults are the template's own course.
        std::string bonusMusic; // looped from each start of the free spins after a prompt; "" none
        // A free spin starts no reel sound and its landing stops nothing, so the music plays on; with
        // freeSpinEndsOneShots the start of a free spin still ends the one-shot sounds.
        bool freeSpinsKeepMusic = false;
        bool freeSpinEndsOneShots = false;
        // The series-win clip, writing this before the amount ("" or "WIN "); none: the screen has no clip.
        std::optional<std::string> seriesWinPrefix;
        std::string
            scatterLandingSound;     // one landing sound for every scatter reel; "" one per scatter number
        bool bonusAwardSound = true; // the award and retrigger messages have their sound
        std::string retriggerSound;  // the retrigger message's own sound; "" the award's
        int waitShowRetriggerTimeout = 0; // how long a retrigger message stands; 0 as long as an award's
        bool doubledPays = true; // the pay table also shows each plain row's pays with a wild in the run
    };

    // The reference game's reels, timings, sound tables and pages, which every game starts from a copy of.
    static Config referenceConfig();
    // The reference configuration with the shorter sound table several games share: the four common
    // combination sounds for every symbol, the three rings after them.
    static Config commonSoundsConfig();

    ~SlotGame() override;
    SlotGame(const SlotGame&) = delete;
    SlotGame& operator=(const SlotGame&) = delete;

    int gameStatus() const { return _gameStatus; }
    // Stores the status; unless autoplay runs, applies its mask (every code off for GS_BUSY and values
    // outside 0 to 4).
    void setGameStatus(int status);
    bool isAutoPlay() const { return autoPlay; }

    const Config& config() const { return _config; }
    const SlotRules& slotRules() const { return _rules; }
    GameProperties& record() const { return game; }

    // The construction steps, run once the object is whole; a second call does nothing. Every asset of
    // impliedAssets() is looked up first: a missing one throws vx::AssetError naming the game and the name.
    void construct();

    // The drawn clips and the sounds (library names) that the configuration and the rules name.
    struct Assets {
        std::vector<std::string> clips;
        std::vector<std::string> sounds;
    };
    // A game that names assets of its own adds them to the template's list.
    virtual Assets impliedAssets() const;

    // The clip of a cell at rest: among the reel's clips the one standing at row × slotHeight; null when
    // none.
    vx::ClipPtr getSlotMc(int reel, int row) const;
    // The enable mask a status applies.
    virtual Mask statusMask(int status) const;

protected:
    SlotGame(GameClient& shell, const SlotRules& rules, GameProperties& record, Config config);

    // Construction and input.
    virtual void initScreen();
    virtual void initBonusMessages();
    // Chooses the starting status and message frame from the record.
    virtual int restoreStatus();
    virtual void installHooks();
    virtual void ctrlInputListener(int code);
    // The dispatcher's rows, read once by the construction; a game changes rows with setControl.
    virtual ControlRows controlRows();
    // Replaces the row of `status` and `code` (or adds it); an empty action removes it.
    static void setControl(ControlRows& rows, int status, int code, std::function<void(int code)> action);
    virtual void showCredits();
    virtual void showCurrency();
    virtual void showDenomination();

    // Bets and lines.
    virtual void setLines(int lines);
    virtual void setNextBet();
    virtual void setMaxBet();
    virtual void setBet(int step);
    virtual void initBetLines(bool showLines);
    // Writes each symbol's top pay for the bet into the parent's "slot_<symbol>_txt", where it has one.
    void showPayLabels(const vx::DisplayObject& parent);
    virtual void setNextDenomination();
    // The stake of a paid spin in units for a bet and a line count.
    std::int64_t stakeOf(int betPerLine, int lines) const;
    std::int64_t stake() const;
    bool isAffordable(std::int64_t stakeUnits) const;

    // Spin.
    virtual void initSlots();
    virtual void startScrolling();
    virtual void startReelSounds();
    virtual void getScrollingGameResult();
    virtual void initStopPlan();
    // A scatter reel's landing sound (without "Sound") for the scatter reel's number from 1.
    virtual std::string scatterLandingSound(int scatterNumber) const;
    virtual void runScrolling();
    virtual void endScrolling();
    // The symbol that enters reel `reel` when its counter has fallen to `counter`.
    virtual int nextReelSymbol(int reel, int counter);
    // A random symbol passing on a reel, other than those excluded.
    virtual int fillerSymbol(int reel, std::span<const int> exclude) const;
    // Puts a symbol on a reel's clip, with the scatter's standing look of that reel and mode.
    void showReelSymbol(const vx::ClipPtr& clipMc, int reel, int symbol) const;
    // The free-games mode of the screen's looks and of the presentation's valuation: from the first free
    // spin of a series to its end.
    virtual bool freeGamesMode() const;
    // The symbol of the clip above the window that initSlots builds for a reel.
    virtual int hiddenSlotSymbol(int reel) const;
    // Shows a symbol entering a running reel on its clip k.
    virtual void enterReelSymbol(int reel, int k, int symbol);
    virtual void stopScrolling();
    virtual void endReelSounds();
    virtual void playAddScrollSound();

    // Win presentation.
    virtual void showWin();
    virtual void showWinAnimation();
    // Gives the time in ms the action stays on show; below 0 when the action continues the chain itself by
    // calling showWinAnimation.
    virtual int showWinAction(int index);
    virtual void hideWinAction(int index);
    // Plays a combination's sound of the presentation tables, after the ring that the win calls for, and
    // gives the time of both in ms.
    int playCombination(int combination, int win);
    // The row of combsTimeoutIndexes that a line or scatter action plays: the row of the action's symbol.
    virtual int combinationRow(const WinAction& action) const;
    // The label a winning cell's animation plays from, and the frame of a line action's boxes clip.
    virtual std::string cellAnimationLabel(const WinAction& action) const;
    virtual int lineMarkFrame(const WinAction& action) const;
    virtual void showWinnerPaid();
    // The mark of the line at `index` on the marks' layer at the line's frame: the one shown, else the one
    // kept from its last showing, else a new one; null without the layer. A presentation shows and hides a
    // mark per line action, and a mark drawn anew each time costs its whole tree.
    vx::ClipPtr showLineMark(std::size_t index);
    // Takes the line's mark off the layer and keeps it, as it stands, for its next showing.
    void hideLineMark(std::size_t index);
    // What follows a spin once its presentation is over, or at once after a spin without a win.
    virtual void leadOnAfterWin(bool won);
    // The multiplier of the spin just landed: bonusMulti in free spins, 1 otherwise and on the trigger spin.
    virtual int spinMultiplier() const;
    virtual std::vector<WinAction> getWinActions(int multiplier) const;
    // The symbol a cell of the landed field stands for on the lines: its own in the template.
    virtual int lineCellSymbol(int cell) const;
    // The landed spin's win in bets per line before any multiplier, as the presentation counts it.
    virtual int landedSpinWin() const;
    // Starts a winning cell's art: from the label of its action, or the scatter's winning look of its reel
    // and mode.
    virtual void startCellWin(int cell, const std::string& actionLabel);

    // Taking a win.
    virtual void takeWin();
    virtual void takeWinAnimation();

    // Double-up.
    virtual void showGamble();
    virtual void showGambleAnimation();
    virtual void selectCard(int colour);
    virtual void continueGambleResult();
    virtual void takeGambleWin();
    virtual void showGambleIcons();

    // Autoplay.
    virtual void startAutoPlay();
    virtual void beginAutoPlay();
    virtual void endAutoPlay();
    // While autoplay runs only code 7 reaches the game, so that it can end autoplay at any moment.
    void enableAutoPlayCodes();

    // Pay-table pages.
    virtual void initInfoPage();
    virtual void initNextInfoPage();
    virtual void infoPageAppearanceAnimation();
    virtual void initPayTable(const vx::ClipPtr& page);
    // The text field of that name on a page, searched through the clips that lay it out; null when none.
    static vx::TextPtr fieldNamed(const vx::DisplayObject& parent, const std::string& name);

    // Free games, and the parts of their steps that games change: the award rule, the message's pictures,
    // sounds and wait, and how a free spin starts.
    virtual void showBonusWin();
    virtual void waitBonus();
    virtual void startBonus();
    virtual void endBonus();
    virtual void hideBonus();
    // Whether the spin just landed awards free games; the rules' award decides (three or more scatters).
    virtual bool isBonusAward() const;
    // Whether the award on show adds to a running series rather than opening one.
    virtual bool isBonusRetrigger() const;
    // Shows the free-games message with one of its pictures, a BONUS_MESSAGE_ value.
    virtual void showBonusMessage(int picture);
    // Library names of the award (and retrigger) sound and of the end sound; empty for none.
    virtual std::string bonusStartSound() const;
    virtual std::string bonusEndSound() const;
    // How long the award or retrigger message stands before the prompt, in ms.
    virtual std::int64_t bonusMessageTimeout() const;
    // The next free spin: the reels in the template; a game starts its music first or reveals cells instead.
    virtual void startFreeSpin();

    // Helpers of the steps.
    std::string key(const std::string& role) const { return _config.title + role; }
    void block(const std::string& name, bool on);
    static void playSound(const std::string& libraryName, std::function<void()> onComplete = nullptr);
    static void loopSound(const std::string& libraryName);
    static void stopAllSounds();
    // What the running series has won so far, the waiting action's win included.
    int seriesWinSoFar() const;
    // The message frame of an idle screen: without credits, after double-ups, after a series, or ready.
    virtual int idleMessageFrame() const;
    void setMessageFrame(int frame);
    // Plays the win look clip (Config::winLookClip) from a label, when the screen has one.
    void playWinLook(const std::string& label);
    void setMessageText(const std::string& text);
    static void setText(const vx::TextPtr& field, const std::string& text);
    // Runs `step` only while this page object lives.
    std::function<void()> guarded(std::function<void()> step);
    int reels() const { return _rules.reels(); }
    int lineCount() const { return _rules.allLines(); }
    int scatterCount() const;
    bool freeSpinPending() const;

    GameClient& holder;
    GameProperties& game;
    bool autoPlay = false;
    bool tmpAutoPlay = false;

    // Reels.
    std::vector<vx::ClipPtr> slotsMc;              // four clips per reel, index reel × 4 + k
    std::vector<int> slots;                        // tracked symbols, index reel × 3 + j, j = 0 the newest
    std::vector<int> currentStopScrollingArray;    // per reel the running stop counter
    std::vector<int> currentScrollingReverseArray; // per reel the bounce steps done
    std::vector<std::string> stopScrollingSounds;  // per reel the landing sound, empty for none
    int addScrollSoundIndex = 0;

    // Lines.
    std::vector<vx::ClipPtr> linesMc;       // line marks by line index
    std::vector<vx::ClipPtr> betsPerLineMc; // bet markers by line index

    // Win presentation.
    std::vector<WinAction> winActions;
    int winActionIndex = 0;
    int winnerPaid = 0;
    int totalWin = 0;
    bool showWinStarted = false;
    bool animationEnded = false;

    // Take.
    bool takeSlow = false;
    int takeWinCollected = 0;
    int takeWinPaid = 0;

    // Double-up.
    int gambleResult = 0;
    int gambleAnnimationCurrentFrame = 0;
    vx::ClipPtr gambleMc;

    // Pay-table pages.
    int infoPageAnimationCurrentFrame = 0;
    int infoPageNum = 0;
    vx::ClipPtr prevInfoPage;
    vx::ClipPtr currentInfoPage;

    // Drawn children, found by name; any but the reel layer may be missing from a game's screen.
    vx::DisplayPtr slotsLayer;
    vx::ClipPtr messageMc;
    vx::TextPtr winTxt;
    vx::TextPtr creditsTxt;
    vx::ClipPtr currencyMc;
    vx::TextPtr denominationTxt;
    vx::DisplayPtr denominationBtn;
    vx::TextPtr betLineTxt;
    vx::TextPtr linesBetTxt;
    vx::TextPtr totalBetTxt;
    vx::DisplayPtr linesBetMc;
    vx::DisplayPtr linesWinMc;
    vx::TextPtr winActionTypeTxt;
    vx::TextPtr winActionPaidTxt;
    vx::DisplayPtr autoMc;
    vx::DisplayPtr gambleLayerMc;
    vx::DisplayPtr payTableLayerMc;
    vx::ClipPtr mainBonusMessageMc;
    vx::ClipPtr redBonusMessageMc;

private:
    void checkAssets() const;
    void adoptDrawnScreen();
    // A win waits in GS_WIN with every double-up on offer and the wait sound; autoplay takes it at once.
    void awaitWinChoice();
    // A spin fully over: autoplay spins again while the stake is affordable, else it ends and the game idles.
    void continueOrIdle();
    template <class T> std::shared_ptr<T> child(const std::string& path) const;

    const SlotRules& _rules;
    Config _config;
    int _gameStatus = GS_BUSY;
    bool _constructed = false;
    ControlRows _controls;
    SeriesWinClip _seriesWin;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<vx::ClipPtr> _keptLineMarks; // by line index, off the layer
};
