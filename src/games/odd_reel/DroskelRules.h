// The rules of game id 15: the odd-reel bonus symbol is also the wild, men and women pay alike and never
// share a reel, and in free spins the men and women of one screen leave frames on the next. A frame makes
// its cell a man on the lines and bars its own sex from its reel; the other sex landing in it (a caught
// frame) adds free games. The extra man and woman at the strip's end are reached only with a frames record.
#pragma once

#include "games/odd_reel/DroskelProperties.h"
#include "games/template/SlotRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class DroskelRules final : public SlotRules {
public:
    using Frames = DroskelProperties::Frames;

    static constexpr int WOMAN = 7;
    static constexpr int MAN = 8;
    static constexpr int BONUS = 9; // also the wild
    static constexpr int FREE_GAMES = 10;
    // Extra (man, woman) pairs at the strip's end.
    static constexpr int BONUS_DISTRIBUTION = 1;
    static constexpr int BASE_STRIP_TOP = 124;
    static constexpr int FULL_STRIP_TOP = 126;
    // Losing fields drawn with a frames record before its frames lapse for the spin: with frames that
    // every field pays through (a man on two neighbouring reels of a line) no losing field exists.
    static constexpr int MAX_FRAMED_NULL_DRAWS = 2000;

    static const DroskelRules& instance();

    // The barred symbol of a reel: −1 without a frames record, else 0 (none), WOMAN or MAN.
    static int barredSymbol(const std::optional<Frames>& frames, int reel);
    // Per reel of a line, the framed symbol where the reel's frame lies on the line's row, else 0.
    static std::array<int, 5> lineMarks(const std::optional<Frames>& frames, std::span<const int> rows);
    // Reels whose frame holds the other sex on the field.
    static std::vector<int> caughtFrames(const std::optional<Frames>& frames, const Field& field);

    int getRandomSlot(std::span<const int> exclude, int reel, int barred = -1, bool plain = true) const;
    Column getRandomColumn(int reel, int barred = -1, bool plain = true) const;
    Field getRandomSlots(const std::optional<Frames>& frames = std::nullopt, bool plain = true) const;
    // A losing field for the frames; none when the frames leave no losing field to find.
    std::optional<Field> findNullSlots(const std::optional<Frames>& frames) const;
    // A losing field without frames (the record's first field).
    Field getRandomNullSlots() const;
    // Plain reading, or with marks the better of the plain and the converted reading.
    LineWin getLineWin(std::span<const int> line, const std::array<int, 5>* marks = nullptr) const;
    int getWin(const Field& field, int lines, const std::optional<Frames>& frames = std::nullopt) const;
    // Free games the field adds: 10 for three bonus symbols, 10 per caught frame.
    int freeGamesWon(std::span<const int> field, const std::optional<Frames>& frames) const;

    // The template's steps, on this game's strip, frames and awards.
    int drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const override;
    Column drawColumn(int reel, int freeGamesTotal, bool plain) const override;
    Field drawNullSlots() const override;
    bool isNullField(const Field& field) const override;
    int fieldWin(const Field& field, int lines) const override;
    Field drawCandidate(const GameProperties& game, bool plain) const override;
    Field drawLosingField(GameProperties& game) const override;
    std::int64_t candidateValue(const GameProperties& game, const Field& candidate,
                                int denomination) const override;
    void applyWin(GameProperties& game, const Field& result) const override;
    int freeGamesAward(const Field& result) const override;
    void awardFreeGames(GameProperties& game, const Field& result) const override;

private:
    DroskelRules();
    bool isLosing(const Field& field, const std::optional<Frames>& frames) const;
    static const std::optional<Frames>& framesOf(const GameProperties& game);
    // Reels whose frame holds the other sex on these cells.
    static int caughtCount(const std::optional<Frames>& frames, std::span<const int> cells);

    // The outcome in one loop: the same numbers and result as the steps above, on a field on the stack.
    class OwnSteps;
    bool decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                          Outcome& outcome) const override;
    // Every line's plain reading by its five symbols, for the two readings of a framed spin.
    void ensureLineTable() const;

    // 125 entries of the weights, then the extra man and woman.
    std::vector<int> _strip;
    // Per reel, the symbols that its draws skip whatever the frames, as a bit set: the bonus symbol where
    // the reel cannot hold it.
    std::array<std::uint32_t, 5> _reelBars{};
    // Built on the first framed outcome: the pay of every line of five symbols (the first reel's the highest
    // digit in base BONUS + 1), and the pay lines as cell indexes, line × reels + reel.
    mutable std::vector<int> _linePays;
    mutable std::vector<int> _lineCells;
};
