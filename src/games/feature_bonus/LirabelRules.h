// The rules of game id 20: a wild that pays from a single cell and never doubles, 8, 15 or 20 free games for
// 3, 4 or 5 scatters (a retrigger alike), and in free spins a heart on up to one cell per reel that counts
// as the wild on every line through it. The hearts are drawn with each candidate and belong to it, so a
// refused candidate's hearts never reach the record.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

#include <array>
#include <span>
#include <vector>

class LirabelRules final : public SlotRules, public RulesFacade<LirabelRules> {
public:
    using Field = SlotRules::Field;
    // Per reel from reel 1 the row of its heart, NO_HEART for none.
    using Hearts = std::array<int, 5>;
    static constexpr int NO_HEART = -1;
    static constexpr Hearts NO_HEARTS{NO_HEART, NO_HEART, NO_HEART, NO_HEART, NO_HEART};

    static constexpr int WILD = 9;
    static constexpr int SCATTER = 10;
    // A reel gets a heart when a draw from 0 to HEART_DRAW_TOP falls below heartPercentage.
    static constexpr int HEART_PERCENTAGE = 40;
    static constexpr int HEART_DRAW_TOP = 100;
    static constexpr int SCATTERS_FOR_AWARD = 3;
    // Free games for 3, 4 and 5 scatters.
    static constexpr std::array<int, 3> FREE_GAMES{8, 15, 20};

    static const LirabelRules& instance();

    // The class operations under the design's names that differ from the facade's.
    static int getRandomSlot(const std::vector<int>& exclude, bool plain = true);
    static std::vector<int> getRandomColumn(bool plain = true);
    static Field getRandomSlots(bool plain = true);
    static Hearts genHearts(const Field& field, bool plain = true);
    static int getWin(const Field& field, int lines, const Hearts& hearts = NO_HEARTS);

    // The template's steps, with this game's awards and the hearts of free spins.
    int freeGamesAward(const Field& result) const override;
    Field drawCandidate(const GameProperties& game, bool plain) const override;
    Field drawLosingField(GameProperties& game) const override;
    std::int64_t candidateValue(const GameProperties& game, const Field& candidate,
                                int denomination) const override;
    void applyWin(GameProperties& game, const Field& result) const override;

protected:
    // The outcome in one loop: the same numbers and result as the steps above, on cell arrays.
    bool decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                          Outcome& outcome) const override;

private:
    class OwnSteps;

    LirabelRules();
    // The hearts drawn with `field` when it is the candidate drawn last, else none.
    const Hearts& heartsOf(const Field& field) const;

    // The outcome draws a candidate and then values and perhaps takes it, on the one thread; its hearts wait
    // here in between.
    mutable Field _candidate;
    mutable Hearts _candidateHearts = NO_HEARTS;
};
