// Droskel's strip, draws with barred symbols, the two readings of a line and the free games of caught frames.
#include "games/odd_reel/DroskelRules.h"

#include "games/odd_reel/OddReelBonus.h"
#include "games/template/SlotDraws.h"
#include "shell/Common.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Holds the weighted strip, draws fields from it, values them and counts the free games they win.
// Two paths lead to one result: the template's single steps, such as drawCandidate,
// drawLosingField, applyWin and awardFreeGames, and OwnSteps, which decideOwnOutcome hands to
// decideWith. Both read the frames in the game record, and the search for a losing field may
// overwrite those frames, so pay and free games have to be worked out after it. A field is stored
// reel by reel, ROWS cells to a reel. A change to the draws or the pay in one path has to be made
// in the other.
const std::vector<int> WEIGHTS{20, 20, 19, 19, 16, 8, 8, 4, 4, 7};
constexpr int SYMBOLS = DroskelRules::BONUS + 1;
constexpr int REELS = 5;
constexpr int CELLS = REELS * SlotRules::ROWS;
constexpr std::uint32_t bit(int symbol) {
    return 1u << static_cast<unsigned>(symbol);
}
constexpr std::uint32_t PERSONS = bit(DroskelRules::MAN) | bit(DroskelRules::WOMAN);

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
    // How far a draw reaches depends on the frames record instead, through FULL_STRIP_TOP and
    // BASE_STRIP_TOP.
    t.freeGamesReachWholeStrip = false;
    return t;
}

} // namespace

const DroskelRules& DroskelRules::instance() {
    static const DroskelRules rules;
    return rules;
}

// Lays the strip out in runs, one entry per unit of weight: symbol 0 takes indexes 0 to 19, WOMAN
// 110 to 113, MAN 114 to 117 and BONUS 118 to 124. BASE_STRIP_TOP and FULL_STRIP_TOP are these
// positions written out as constants, so a changed weight needs them changed too.
DroskelRules::DroskelRules() : SlotRules("Droskel", droskelTables(), StepsOf<DroskelRules>{}) {
    for (std::size_t symbol = 0; symbol < WEIGHTS.size(); ++symbol) {
        _strip.insert(_strip.end(), static_cast<std::size_t>(WEIGHTS[symbol]), static_cast<int>(symbol));
    }
    // The pair lands at 125 and 126, just past BASE_STRIP_TOP, so it has to be appended after all
    // the weighted runs.
    for (int pair = 0; pair < BONUS_DISTRIBUTION; ++pair) {
        _strip.push_back(MAN);
        _strip.push_back(WOMAN);
    }
    for (int reel = 0; reel < REELS; ++reel) {
        _reelBars[static_cast<std::size_t>(reel)] = canHoldBonus(reel) ? 0u : bit(BONUS);
    }
}

// The results -1 and 0 both bar nothing, but getRandomSlot draws from the base strip on -1 and
// from the full strip on 0. Entry 2 gives WOMAN, entry -3 gives MAN.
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
        // The entry's size less one is the row: -2 marks a man where the line crosses row 1 of
        // that reel. An empty entry has to be ruled out first, as 0 is no row.
        if (entry != 0 && std::abs(entry) - 1 == rows[reel]) {
            marks[reel] = entry > 0 ? WOMAN : MAN;
        }
    }
    return marks;
}

namespace {

// Calls `caught` with each reel whose frame holds the other sex on the cells.
template <class Caught>
void forEachCaught(const std::optional<DroskelRules::Frames>& frames, std::span<const int> cells,
                   Caught&& caught) {
    if (!frames) {
        return;
    }
    for (int reel = 0; reel < 5; ++reel) {
        const int entry = (*frames)[static_cast<std::size_t>(reel)];
        if (entry == 0) {
            continue;
        }
        // Entry -3 on reel 2 reads cell 2 * 3 + 3 - 1 = 8, the reel's bottom row.
        const int symbol = cells[static_cast<std::size_t>(reel * SlotRules::ROWS + std::abs(entry) - 1)];
        // The frame's own sex is not compared, because the draws bar it from the reel: whichever
        // person stands here is the other sex. A bonus symbol in the frame catches nothing, though
        // it is the wild.
        if (symbol == DroskelRules::MAN || symbol == DroskelRules::WOMAN) {
            caught(reel);
        }
    }
}

} // namespace

std::vector<int> DroskelRules::caughtFrames(const std::optional<Frames>& frames, const Field& field) {
    std::vector<int> caught;
    forEachCaught(frames, field, [&caught](int reel) { caught.push_back(reel); });
    return caught;
}

int DroskelRules::caughtCount(const std::optional<Frames>& frames, std::span<const int> cells) {
    int count = 0;
    forEachCaught(frames, cells, [&count](int) { ++count; });
    return count;
}

// Draws again until a symbol is allowed, which keeps the weights of the allowed symbols in
// proportion. The exclusions must leave at least one symbol within the strip's reach, or the loop
// does not end.
int DroskelRules::getRandomSlot(std::span<const int> exclude, int reel, int barred, bool plain) const {
    const bool bonusBarred = !canHoldBonus(reel);
    const int top = barred != -1 ? FULL_STRIP_TOP : BASE_STRIP_TOP;
    for (;;) {
        const int symbol = _strip[static_cast<std::size_t>(Common::randRange(0, top, plain))];
        // The test is barred > 0 and not barred != -1, since 0 means a reel without a frame and is
        // also the number of a real symbol, which must stay drawable.
        if (contains(exclude, symbol) || (bonusBarred && symbol == BONUS) ||
            (barred > 0 && symbol == barred)) {
            continue;
        }
        return symbol;
    }
}

SlotRules::Column DroskelRules::getRandomColumn(int reel, int barred, bool plain) const {
    // Five places are enough: three drawn symbols and at most one added partner, since the first
    // person drawn shuts out both sexes for the rest of the column.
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
    // Drawing without repeats tends to bring the heavy symbols first, so without the shuffle the
    // top row would hold them more often than the bottom row.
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

// Judges the field on all lines, not only on those played, so it pays nothing whatever the
// player's line count. Caught frames are not looked at: a field that passes here can still add
// free games through freeGamesWon.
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

namespace {

// The search for a losing field on a spin's frames, `find` reading them: frames that leave no losing field
// lapse for the spin, so that the field, its pay and the caught frames all read the frames record the
// screen shows.
template <class Find> auto searchLosing(std::optional<DroskelRules::Frames>& frames, Find&& find) {
    const bool framed = frames.has_value();
    if (auto found = find()) {
        return found;
    }
    if (!framed) {
        throw std::logic_error("Droskel: no losing field in " +
                               std::to_string(SlotRules::MAX_NULL_FIELD_DRAWS) + " draws");
    }
    // The record becomes five empty entries, not an empty optional: the draws still reach the full
    // strip and women still read as men, but no cell is framed and no sex is barred.
    frames = DroskelRules::Frames{};
    if (auto found = find()) {
        return found;
    }
    throw std::logic_error("Droskel: no losing field even without frames");
}

} // namespace

SlotRules::Field DroskelRules::getRandomNullSlots() const {
    std::optional<Frames> none;
    return *searchLosing(none, [&] { return findNullSlots(none); });
}

// A line of WOMAN, MAN, WOMAN, 0, 0 pays nothing as it stands, but converted it is three men and
// pays 75. The plain reading can also win: five of symbol 6 with a frame on the third reel pay 500
// plain, and only 25 once that cell turns into a man.
SlotRules::LineWin DroskelRules::getLineWin(std::span<const int> line,
                                            const std::array<int, 5>* marks) const {
    const LineWin plain = lineWin(line);
    if (marks == nullptr) {
        return plain;
    }
    std::array<int, 5> converted{};
    const std::size_t count = std::min(line.size(), converted.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The mark's sex does not matter, only that it is not 0. A framed cell turns into a man
        // whatever lies in it, the wild included.
        converted[i] = line[i] == WOMAN || (*marks)[i] != 0 ? MAN : line[i];
    }
    const LineWin asMen = lineWin(std::span<const int>(converted.data(), count));
    return asMen.pay >= plain.pay ? asMen : plain;
}

// Gives the pay in bets per line, so callers multiply by betPerLine themselves. A line count above
// the table's is cut to it, and one below 1 pays 0.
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
        // The choice hangs on the record, not on the marks: a record with no frame on this line
        // still has to pass its zero marks, or its women would not be read as men.
        total += getLineWin(cellsOfLine, frames ? &marks : nullptr).pay;
    }
    return total;
}

// The two awards add up: three bonus symbols together with one caught frame give 10 + 10 = 20.
int DroskelRules::freeGamesWon(std::span<const int> field, const std::optional<Frames>& frames) const {
    const int awarded = scatterCountOf(field) == 3 ? FREE_GAMES : 0;
    return awarded + FREE_GAMES * caughtCount(frames, field);
}

int DroskelRules::drawSlot(std::span<const int> exclude, int, bool plain) const {
    // Without a reel the bonus symbol is allowed; the template's reel draw adds it to the exclusions where
    // its reel cannot hold it.
    return getRandomSlot(exclude, 0, -1, plain);
}

// The -1 keeps these draws on the base strip, even during free games.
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

// The cast is not checked at run time, so the record must be a DroskelProperties.
const std::optional<DroskelRules::Frames>& DroskelRules::framesOf(const GameProperties& game) {
    return static_cast<const DroskelProperties&>(game).bonusFrames;
}

SlotRules::Field DroskelRules::drawCandidate(const GameProperties& game, bool plain) const {
    return getRandomSlots(framesOf(game), plain);
}

// Takes the record as changeable because the search may empty its frames. The lambda captures them
// by reference, so its second run sees that change.
SlotRules::Field DroskelRules::drawLosingField(GameProperties& game) const {
    auto& frames = static_cast<DroskelProperties&>(game).bonusFrames;
    return *searchLosing(frames, [&] { return findNullSlots(frames); });
}

std::int64_t DroskelRules::candidateValue(const GameProperties& game, const Field& candidate,
                                          int denomination) const {
    // Widening before the multiplication keeps a large bet times a large win from overflowing int.
    return valueInSeries(
        game, static_cast<std::int64_t>(game.betPerLine) * getWin(candidate, game.lines, framesOf(game)),
        denomination);
}

// A free spin adds to the amount paid and a paid spin replaces it: with 200 paid and a win of 50
// the result is 250 or 50. It has to run before awardFreeGames, or the paid spin that wins a
// series would count as a free one and add to the old amount.
void DroskelRules::applyWin(GameProperties& game, const Field& result) const {
    const int win = getWin(result, game.lines, framesOf(game)) * game.betPerLine;
    game.setPaid(game.freeGames != 0 ? game.paid() + win : win);
}

// Sees only the field, so caught frames are left out here; awardFreeGames counts both.
int DroskelRules::freeGamesAward(const Field& result) const {
    return scatterCount(result) == 3 ? FREE_GAMES : 0;
}

void DroskelRules::awardFreeGames(GameProperties& game, const Field& result) const {
    game.freeGames += freeGamesWon(result, framesOf(game));
}

// Fills 10 to the power of 5 = 100000 pays, indexed by the line's symbols as decimal digits. A
// filled _linePays marks the work as done, so later calls return at once.
void DroskelRules::ensureLineTable() const {
    if (!_linePays.empty()) {
        return;
    }
    int count = 1;
    for (int reel = 0; reel < REELS; ++reel) {
        count *= SYMBOLS;
    }
    _linePays.resize(static_cast<std::size_t>(count));
    std::array<int, REELS> line{};
    for (int index = 0; index < count; ++index) {
        int rest = index;
        // Runs from the last reel back because the remainder yields the lowest digit first: index
        // 88870 becomes 8, 8, 8, 7, 0.
        for (int reel = REELS - 1; reel >= 0; --reel) {
            line[static_cast<std::size_t>(reel)] = rest % SYMBOLS;
            rest /= SYMBOLS;
        }
        _linePays[static_cast<std::size_t>(index)] = lineWin(line).pay;
    }
    for (const std::vector<int>& rows : tables().payLines) {
        for (int reel = 0; reel < REELS; ++reel) {
            // The line with rows 0, 1, 2, 1, 0 becomes the cells 0, 4, 8, 10, 12.
            _lineCells.push_back(reel * ROWS + rows[static_cast<std::size_t>(reel)]);
        }
    }
}

// The draws of getRandomSlots and the valuation of getWin on one field of cells, with the reels' barred
// symbols as bit sets and the strip's reach read once for the record's frames.
class DroskelRules::OwnSteps {
public:
    // Holds the record's frames by reference, so frames that lapse in drawLosing change the record
    // itself.
    OwnSteps(const DroskelRules& rules, GameProperties& game, int denomination)
        : _rules(rules), _game(game), _frames(static_cast<DroskelProperties&>(game).bonusFrames),
          _denomination(denomination), _freeSpin(game.freeGames != 0), _lines(game.lines) {
        readFrames();
    }

    // Leaves the field and its win in the object for commit, which writes whichever field was
    // drawn last. One of candidateValue and drawLosing therefore has to run before commit.
    std::int64_t candidateValue() {
        if (_rules.tables().plainDraws) {
            Common::PlainRun plain;
            drawField(plain);
        } else {
            Common::PooledRun pooled;
            drawField(pooled);
        }
        _win = winOf(_lines);
        return valueInSeries(_game, static_cast<std::int64_t>(_game.betPerLine) * _win, _denomination);
    }
    void drawLosing() {
        searchLosing(_frames, [this] {
            // Needed on each attempt: after the frames lapse, the barred symbols and the men's
            // cells of the first attempt would be out of date.
            readFrames();
            return findLosing();
        });
        // A losing field pays nothing on every line, so on fewer as well.
        _win = 0;
    }
    void commit() {
        _game.slots.assign(_field.begin(), _field.end());
        const int win = _win * _game.betPerLine;
        _game.setPaid(_freeSpin ? _game.paid() + win : win);
        // Reads the frames as they stand after a possible lapse, so an emptied record awards
        // nothing for caught frames.
        _game.freeGames += _rules.freeGamesWon(_field, _frames);
    }

private:
    // The reach and the barred symbols of the frames record as it stands; a frame's cell reads as a man.
    void readFrames() {
        // The constants are the highest index, and the draw needs a count: 127 entries with a
        // frames record, 125 without.
        _reach = (_frames ? FULL_STRIP_TOP : BASE_STRIP_TOP) + 1;
        _asMan.fill(false);
        for (int reel = 0; reel < REELS; ++reel) {
            const int barred = barredSymbol(_frames, reel);
            _barred[static_cast<std::size_t>(reel)] =
                _rules._reelBars[static_cast<std::size_t>(reel)] | (barred > 0 ? bit(barred) : 0u);
            const int entry = _frames ? (*_frames)[static_cast<std::size_t>(reel)] : 0;
            // An entry beyond the column would mark a cell of the next reel or run past the array.
            // lineMarks has no such check, as an entry like that matches no row there.
            if (entry != 0 && std::abs(entry) <= ROWS) {
                _asMan[static_cast<std::size_t>(reel * ROWS + std::abs(entry) - 1)] = true;
            }
        }
        if (_frames) {
            _rules.ensureLineTable();
        }
    }

    // Has to use up the random numbers in the same order as getRandomSlots: reel by reel, a
    // column's draws first and then its shuffle.
    template <class Numbers> void drawField(Numbers& numbers) {
        const int* strip = _rules._strip.data();
        for (int reel = 0; reel < REELS; ++reel) {
            // A column holds each symbol once, and at most one of the man and the woman.
            std::uint32_t excluded = _barred[static_cast<std::size_t>(reel)];
            Column drawn{};
            for (int& symbol : drawn) {
                // One mask stands for the three tests of getRandomSlot. It starts with the reel's
                // bars and grows with each symbol drawn.
                do {
                    symbol = strip[numbers.below(_reach)];
                } while ((excluded & bit(symbol)) != 0);
                // Either person adds both bits, 128 + 256 = 384, so the partner is shut out as
                // well.
                excluded |= (bit(symbol) & PERSONS) != 0 ? PERSONS : bit(symbol);
            }
            const Column column = shuffleWith(numbers, drawn);
            std::copy(column.begin(), column.end(), _field.begin() + reel * ROWS);
        }
    }

    bool findLosing() {
        const int bound = _frames ? MAX_FRAMED_NULL_DRAWS : MAX_NULL_FIELD_DRAWS;
        Common::PlainRun plain;
        for (int draw = 0; draw < bound; ++draw) {
            drawField(plain);
            // Asks for all lines, as isLosing does, and not for the lines played.
            if (_rules.scatterCountOf(_field) != 3 && winOf(_rules.allLines()) == 0) {
                return true;
            }
        }
        return false;
    }

    // getWin: without frames the plain reading from the template's line prefixes, with frames per line the
    // better of the plain and the converted reading, where every woman and every framed cell is a man.
    int winOf(int lines) const {
        if (lines < 1) {
            return 0;
        }
        if (!_frames) {
            return _rules.linesPayOf(_field.data(), lines);
        }
        std::array<int, CELLS> asMen{};
        // Converts the whole field once, as a cell's converted symbol is the same on every line
        // that crosses it.
        for (std::size_t cell = 0; cell < asMen.size(); ++cell) {
            asMen[cell] = _field[cell] == WOMAN || _asMan[cell] ? MAN : _field[cell];
        }
        const int played = std::min(lines, _rules.allLines());
        const int* pays = _rules._linePays.data();
        int total = 0;
        for (int l = 0; l < played; ++l) {
            const int* at = &_rules._lineCells[static_cast<std::size_t>(l * REELS)];
            int plain = 0;
            int converted = 0;
            for (int reel = 0; reel < REELS; ++reel) {
                // Builds the table index digit by digit, the first reel highest: 8, 8, 8, 0, 0
                // ends as 88800. The order must match the one in ensureLineTable.
                plain = plain * SYMBOLS + _field[static_cast<std::size_t>(at[reel])];
                converted = converted * SYMBOLS + asMen[static_cast<std::size_t>(at[reel])];
            }
            total += std::max(pays[plain], pays[converted]);
        }
        return total;
    }

    const DroskelRules& _rules;
    GameProperties& _game;
    std::optional<Frames>& _frames;
    int _denomination;
    // Taken before commit raises freeGames, so a paid spin that wins free games is still booked as
    // a paid one.
    bool _freeSpin;
    int _lines;
    int _reach = 0;
    int _win = 0;
    std::array<std::uint32_t, REELS> _barred{};
    std::array<bool, CELLS> _asMan{};
    // Every draw fills every cell, so they need no clearing first.
    std::array<int, CELLS> _field;
};

bool DroskelRules::decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                                    Outcome& outcome) const {
    // Has to come before the steps, since winOf reads the line prefixes whenever there is no
    // frames record.
    ensureLinePrefixes();
    OwnSteps steps(*this, game, denomination);
    outcome = decideWith(steps, game, percentage, maxWin);
    return true;
}
