// Droskel's strip, draws with barred symbols, the two readings of a line and the free games of caught frames.
#include "games/odd_reel/DroskelRules.h"

#include "games/odd_reel/OddReelBonus.h"
#include "shell/Common.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

const std::vector<int> WEIGHTS{20, 20, 19, 19, 16, 8, 8, 4, 4, 7};

SlotRules::Tables droskelTables() {
    SlotRules::Tables t = OddReelBonus::tables(WEIGHTS, 0,
                                               {{0, 0, 5, 20, 100},
                                                {0, 0, 5, 20, 100},
                                                {0, 0, 5, 25, 125},
                                                {0, 0, 5, 25, 125},
                                                {0, 0, 10, 25, 150},
                                                {0, 5, 20, 50, 250},
                                                {0, 5, 25, 75, 500},
                                                {0, 10, 75, 500, 5000},
                                                {0, 10, 75, 500, 5000},
                                                {0, 0, 0, 0, 0}},
                                               111);
    // One symbol is the bonus and the wild at all times; its standing as the wild needs no free-games rule.
    t.wildSlotIndex = DroskelRules::BONUS;
    t.bonusWildInFreeGames = false;
    t.freeGamesReachWholeStrip = false;
    return t;
}

} // namespace

const DroskelRules& DroskelRules::instance() {
    static const DroskelRules rules;
    return rules;
}

DroskelRules::DroskelRules() : SlotRules("Droskel", droskelTables(), StepsOf<DroskelRules>{}) {
    for (std::size_t symbol = 0; symbol < WEIGHTS.size(); ++symbol) {
        _strip.insert(_strip.end(), static_cast<std::size_t>(WEIGHTS[symbol]), static_cast<int>(symbol));
    }
    for (int pair = 0; pair < BONUS_DISTRIBUTION; ++pair) {
        _strip.push_back(MAN);
        _strip.push_back(WOMAN);
    }
}

int DroskelRules::barredSymbol(const std::optional<Frames>& frames, int reel) {
    if (!frames) {
        return -1;
    }
    const int entry = (*frames)[static_cast<std::size_t>(reel)];
    return entry > 0 ? WOMAN : entry < 0 ? MAN : 0;
}

std::array<int, 5> DroskelRules::lineMarks(const std::optional<Frames>& frames, std::span<const int> rows) {
    std::array<int, 5> marks{};
    if (!frames) {
        return marks;
    }
    for (std::size_t reel = 0; reel < marks.size() && reel < rows.size(); ++reel) {
        const int entry = (*frames)[reel];
        if (entry != 0 && std::abs(entry) - 1 == rows[reel]) {
            marks[reel] = entry > 0 ? WOMAN : MAN;
        }
    }
    return marks;
}

std::vector<int> DroskelRules::caughtFrames(const std::optional<Frames>& frames, const Field& field) {
    std::vector<int> caught;
    if (!frames) {
        return caught;
    }
    for (int reel = 0; reel < 5; ++reel) {
        const int entry = (*frames)[static_cast<std::size_t>(reel)];
        if (entry == 0) {
            continue;
        }
        const int symbol = field[static_cast<std::size_t>(reel * ROWS + std::abs(entry) - 1)];
        if (symbol == MAN || symbol == WOMAN) {
            caught.push_back(reel);
        }
    }
    return caught;
}

int DroskelRules::getRandomSlot(std::span<const int> exclude, int reel, int barred, bool plain) const {
    const bool bonusBarred = !canHoldBonus(reel);
    const int top = barred != -1 ? FULL_STRIP_TOP : BASE_STRIP_TOP;
    for (;;) {
        const int symbol = _strip[static_cast<std::size_t>(Common::randRange(0, top, plain))];
        if (contains(exclude, symbol) || (bonusBarred && symbol == BONUS) ||
            (barred > 0 && symbol == barred)) {
            continue;
        }
        return symbol;
    }
}

SlotRules::Column DroskelRules::getRandomColumn(int reel, int barred, bool plain) const {
    std::array<int, 5> exclude{};
    std::size_t excluded = 0;
    Column drawn{};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        drawn[i] = getRandomSlot(std::span<const int>(exclude.data(), excluded), reel, barred, plain);
        exclude[excluded++] = drawn[i];
        // A column holds at most one of the man and the woman.
        if (drawn[i] == MAN || drawn[i] == WOMAN) {
            exclude[excluded++] = drawn[i] == MAN ? WOMAN : MAN;
        }
    }
    return shuffleColumn(drawn, plain);
}

SlotRules::Field DroskelRules::getRandomSlots(const std::optional<Frames>& frames, bool plain) const {
    Field field(static_cast<std::size_t>(cells()));
    for (int reel = 0; reel < reels(); ++reel) {
        const Column column = getRandomColumn(reel, barredSymbol(frames, reel), plain);
        std::copy(column.begin(), column.end(), field.begin() + reel * ROWS);
    }
    return field;
}

bool DroskelRules::isLosing(const Field& field, const std::optional<Frames>& frames) const {
    return getWin(field, allLines(), frames) == 0 && scatterCount(field) != 3;
}

std::optional<SlotRules::Field> DroskelRules::findNullSlots(const std::optional<Frames>& frames) const {
    const int bound = frames ? MAX_FRAMED_NULL_DRAWS : MAX_NULL_FIELD_DRAWS;
    for (int draw = 0; draw < bound; ++draw) {
        Field field = getRandomSlots(frames, true);
        if (isLosing(field, frames)) {
            return field;
        }
    }
    return std::nullopt;
}

SlotRules::Field DroskelRules::getRandomNullSlots() const {
    if (std::optional<Field> field = findNullSlots(std::nullopt)) {
        return *field;
    }
    throw std::logic_error("Droskel: no losing field in " + std::to_string(MAX_NULL_FIELD_DRAWS) + " draws");
}

SlotRules::LineWin DroskelRules::getLineWin(std::span<const int> line,
                                            const std::array<int, 5>* marks) const {
    const LineWin plain = lineWin(line);
    if (marks == nullptr) {
        return plain;
    }
    std::array<int, 5> converted{};
    const std::size_t count = std::min(line.size(), converted.size());
    for (std::size_t i = 0; i < count; ++i) {
        converted[i] = line[i] == WOMAN || (*marks)[i] != 0 ? MAN : line[i];
    }
    const LineWin asMen = lineWin(std::span<const int>(converted.data(), count));
    return asMen.pay >= plain.pay ? asMen : plain;
}

int DroskelRules::getWin(const Field& field, int lines, const std::optional<Frames>& frames) const {
    const auto& payLines = tables().payLines;
    const int played = std::min(lines, allLines());
    int total = 0;
    std::array<int, 5> cellsOfLine{};
    for (int l = 0; l < played; ++l) {
        const std::vector<int>& rows = payLines[static_cast<std::size_t>(l)];
        for (std::size_t reel = 0; reel < cellsOfLine.size(); ++reel) {
            cellsOfLine[reel] = field[reel * ROWS + static_cast<std::size_t>(rows[reel])];
        }
        const std::array<int, 5> marks = lineMarks(frames, rows);
        total += getLineWin(cellsOfLine, frames ? &marks : nullptr).pay;
    }
    return total;
}

int DroskelRules::freeGamesWon(const Field& field, const std::optional<Frames>& frames) const {
    const int awarded = scatterCount(field) == 3 ? FREE_GAMES : 0;
    return awarded + FREE_GAMES * static_cast<int>(caughtFrames(frames, field).size());
}

int DroskelRules::drawSlot(std::span<const int> exclude, int, bool plain) const {
    // Without a reel the bonus symbol is allowed; the template's reel draw adds it to the exclusions where
    // its reel cannot hold it.
    return getRandomSlot(exclude, 0, -1, plain);
}

SlotRules::Column DroskelRules::drawColumn(int reel, int, bool plain) const {
    return getRandomColumn(reel, -1, plain);
}

SlotRules::Field DroskelRules::drawNullSlots() const {
    return getRandomNullSlots();
}

bool DroskelRules::isNullField(const Field& field) const {
    return isLosing(field, std::nullopt);
}

int DroskelRules::fieldWin(const Field& field, int lines) const {
    return getWin(field, lines, std::nullopt);
}

const std::optional<DroskelRules::Frames>& DroskelRules::framesOf(const GameProperties& game) {
    return static_cast<const DroskelProperties&>(game).bonusFrames;
}

SlotRules::Field DroskelRules::drawCandidate(const GameProperties& game, bool plain) const {
    return getRandomSlots(framesOf(game), plain);
}

SlotRules::Field DroskelRules::drawLosingField(GameProperties& game) const {
    auto& frames = static_cast<DroskelProperties&>(game).bonusFrames;
    if (!frames) {
        return getRandomNullSlots();
    }
    if (std::optional<Field> field = findNullSlots(frames)) {
        return *field;
    }
    // No losing field exists under these frames: they lapse for this spin, so that the field, its pay and
    // the caught frames all read the frames record the screen shows.
    frames = Frames{};
    if (std::optional<Field> field = findNullSlots(frames)) {
        return *field;
    }
    throw std::logic_error("Droskel: no losing field even without frames");
}

std::int64_t DroskelRules::candidateValue(const GameProperties& game, const Field& candidate,
                                          int denomination) const {
    return valueInSeries(
        game, static_cast<std::int64_t>(game.betPerLine) * getWin(candidate, game.lines, framesOf(game)),
        denomination);
}

void DroskelRules::applyWin(GameProperties& game, const Field& result) const {
    const int win = getWin(result, game.lines, framesOf(game)) * game.betPerLine;
    game.setPaid(game.freeGames != 0 ? game.paid() + win : win);
}

int DroskelRules::freeGamesAward(const Field& result) const {
    return scatterCount(result) == 3 ? FREE_GAMES : 0;
}

void DroskelRules::awardFreeGames(GameProperties& game, const Field& result) const {
    game.freeGames += freeGamesWon(result, framesOf(game));
}
