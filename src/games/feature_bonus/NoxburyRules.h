// The rules of game id 17: symbol 10 is the ship on reel 1 and the island on reel 5 and pays with both; in
// free spins the ship is a wild and releases a walking figure that makes its cell a wild as it walks right
// reel by reel, each chest beside the ship or a figure pays a drawn multiplier, and a shark eats the figure
// on its cell. A wild never doubles a pay, and free spins are not multiplied.
#pragma once

#include "games/feature_bonus/NoxburyProperties.h"
#include "games/template/SlotRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class NoxburyRules final : public SlotRules {
public:
    using Figures = NoxburyProperties::Figures;
    using Chest = NoxburyProperties::Chest;

    static constexpr int CHEST = 6;
    static constexpr int WILD = 8;
    static constexpr int SCATTER = 9;
    static constexpr int BONUS = 10; // the ship on reel 1, the island on reel 5
    static constexpr int SHARK = 11;
    static constexpr int FREE_GAMES = 10;
    static constexpr int LAST_REEL = 4;
    // Strip entries before the extra ships and islands, and the extras each reel reaches.
    static constexpr int BASE_ENTRIES = 136;
    static constexpr int LEFT_BONUS = 2;
    static constexpr int ADD_LEFT_BONUS = 5;
    static constexpr int ADD_RIGHT_BONUS = 2;

    static const NoxburyRules& instance();

    static const std::vector<int>& chestMulties();
    // The multiplier indexes, each repeated by its weight.
    static const std::vector<int>& chestDistribution();
    const std::vector<int>& slotsDistribution() const { return _strip; }

    int getRandomSlot(std::span<const int> exclude, int reel, bool freeGames = false,
                      bool plain = true) const;
    // Three different symbols in random rows; a figure's row never holds the scatter or an island.
    Column getRandomColumn(int reel, bool freeGames = false, int figureRow = -1, bool plain = true) const;
    // Given figures, the free-spin draw: sharks and the free spins' ships and islands can land.
    Field getRandomSlots(const std::optional<Figures>& figures = std::nullopt, bool plain = true) const;
    // A field that pays nothing over all lines and, given figures, has no chest beside a collector.
    Field getRandomNullSlots(const std::optional<Figures>& figures = std::nullopt) const;
    LineWin getLineWin(std::span<const int> line) const;
    // The field's win in bets per line; given figures, the ship and the uneaten figures' cells are wilds.
    int getWin(const Field& field, int lines, const std::optional<Figures>& figures = std::nullopt) const;
    std::vector<Chest> genChestsWin(const Field& field, const Figures& figures, bool plain = true) const;
    // The figures of a free spin, from those of the spin before and its field: the eaten ones go, the rest
    // walk one reel right (off reel 5), and a ship on reel 1 releases one onto reel 2.
    static Figures walkFigures(const Figures& before, const Field& previous);
    // The row of symbol 10 on a reel, −1 when it has none.
    static int bonusRow(const Field& field, int reel);
    static bool hasShipAndIsland(const Field& field);
    // What a chest entry pays in credits.
    static int chestWin(const Chest& chest, int lines, int betPerLine);

    // The template's steps, on this game's strip, figures and chests.
    int drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const override;
    Column drawColumn(int reel, int freeGamesTotal, bool plain) const override;
    Field drawSlots(int freeGamesTotal, bool plain) const override;
    Field drawNullSlots() const override;
    bool isNullField(const Field& field) const override;
    LineWin lineWin(std::span<const int> line) const override;
    int scatterCount(const Field& field) const override;
    int scatterWin(const Field& field, int lines) const override;
    int fieldWin(const Field& field, int lines) const override;
    void prepareOutcome(GameProperties& game) const override;
    Field drawCandidate(const GameProperties& game, bool plain) const override;
    Field drawLosingField(GameProperties& game) const override;
    // A free spin's candidate is valued with its chests, drawn here from the same source; the taken
    // candidate's chests go into the record.
    std::int64_t candidateValue(const GameProperties& game, const Field& candidate,
                                int denomination) const override;
    void applyWin(GameProperties& game, const Field& result) const override;
    int freeGamesAward(const Field& result) const override;

private:
    NoxburyRules();
    // The same steps in one loop, on cells of the stack and the flat line tables below.
    class OwnSteps;
    // One multiplier drawn from `numbers` per chest beside the ship or an uneaten figure (figureRows[reel],
    // reels 1 to 4; -1 for none), collector by collector, the chests put into `kept` when given; how many.
    template <class Numbers>
    static int chestsWith(Numbers& numbers, const int* cells, const int* figureRows,
                          std::vector<Chest>* kept);
    bool decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                          Outcome& outcome) const override;
    // Whether the line tables hold this game's line rule; built on first use.
    bool lineTablesReady() const;
    void buildLineTables() const;

    // Whether the loop can take this record: figures on rows of the field, and a field to walk them on.
    bool fitsOwnOutcome(const NoxburyProperties& record) const;
    [[noreturn]] static void noLosingFieldFound();

    static const NoxburyProperties& recordOf(const GameProperties& game);
    // The figures of a free spin's record; none in a paid spin.
    static std::optional<Figures> figuresOf(const GameProperties& game);

    std::vector<int> _strip;
    // The chests of the candidate valued last; the outcome keeps those of the one it takes.
    mutable std::vector<Chest> _candidateChests;
    // A line's pay in two reads: its first three symbols give a state, which with the last two gives the
    // pay. Prefixes that leave the same pays for every ending share a state, so the tables stay small.
    mutable std::vector<std::uint8_t> _lineHeads;  // per symbol × 144 + symbol × 12 + symbol
    mutable std::vector<std::uint16_t> _lineTails; // per state × 144 + symbol × 12 + symbol
    mutable std::vector<int> _lineCells;           // the pay lines as cell indexes, line × 5 + reel
    mutable std::array<int, 16> _scatterPays{};    // the scatters' pay per count on the field, 0 to 15
    // −1 before the first outcome, then whether the tables could hold the line rule.
    mutable int _lineTablesBuilt = -1;
};
