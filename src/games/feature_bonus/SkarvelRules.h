// The rules of game id 12: a wild without doubling, a scatter that pays and awards only as a run of reels
// from reel 1, and a beetle that lands only on the middle reel and, in a free spin, doubles the whole series
// total. Every draw comes from the platform's source; free spins' results reach the strip's last beetles.
#pragma once

#include "games/template/SlotRules.h"

#include <array>

class SkarvelRules final : public SlotRules {
public:
    static constexpr int WILD = 8;
    static constexpr int SCATTER = 9;
    static constexpr int BEETLE = 10;
    static constexpr int REELS = 5;
    static constexpr int MIDDLE_REEL = 2;
    static constexpr int BASE_STRIP_TOP = 125;
    static constexpr int FULL_STRIP_TOP = 129;

    static const SkarvelRules& instance();

    int getRandomSlot(std::span<const int> exclude, bool beetle = false, bool fullStrip = false,
                      bool plain = true) const;
    Column getRandomColumn(bool beetle = false, bool fullStrip = false, bool plain = true) const;
    // Whether the middle reel of the field holds the beetle.
    static bool hasBeetle(const Field& field);

    // The template's steps, with this game's strip, scatter run and beetle bonus.
    int drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const override;
    Column drawColumn(int reel, int freeGamesTotal, bool plain) const override;
    // The scatter run: the reels from reel 1 that each hold a scatter, up to the first that holds none.
    int scatterCount(const Field& field) const override;
    Field drawLosingField(GameProperties& game) const override;
    std::int64_t candidateValue(const GameProperties& game, const Field& candidate,
                                int denomination) const override;
    void applyWin(GameProperties& game, const Field& result) const override;
    void awardFreeGames(GameProperties& game, const Field& result) const override;

protected:
    // The same outcome as the steps above, drawn and valued in one loop over cell arrays.
    bool decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                          Outcome& outcome) const override;

private:
    class OwnSteps;

    SkarvelRules();
    [[noreturn]] void noLosingFieldWithoutBeetle() const;

    // The scatter's pay in total bets per scatter run of 0 to REELS reels.
    std::array<int, REELS + 1> _runPays{};
};
