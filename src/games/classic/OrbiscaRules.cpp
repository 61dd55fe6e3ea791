// Orbisca's tables, its best-run line value and its outcome drawn in one loop.
#include "games/classic/OrbiscaRules.h"

#include "games/template/GameProperties.h"
#include "games/template/SlotDraws.h"
#include "shell/Common.h"

#include <algorithm>
#include <cstddef>
#include <limits>

// Values a five-reel line by its best run of equal symbols and decides a spin's outcome from
// precomputed pays. On the first outcome ensureLinePays checks that the game's tables suit the
// lookup and has buildLinePays fill it through lineWin, so both ways of valuing a line agree. Each
// drawn field is then valued by fieldPayOf with table reads alone. The lookup lives in mutable
// members of the shared rules object and serves later outcomes unchanged.
const std::array<std::vector<int>, 6> OrbiscaRules::paidSlots{{
    {0, 1, 2},
    {0, 1, 2, 3},
    {0, 1, 2, 3, 4},
    {1, 2, 3},
    {1, 2, 3, 4},
    {2, 3, 4},
}};

const OrbiscaRules& OrbiscaRules::instance() {
    static const OrbiscaRules rules;
    return rules;
}

namespace {

constexpr std::size_t REELS = 5;
// Also the highest scatter count a field can reach, which sizes scatterPays.
constexpr std::size_t CELLS = REELS * SlotRules::ROWS;
// Entries of the table of line pays: every line of five symbols below 8 fits.
constexpr std::size_t MAX_LINE_PAYS = std::size_t{1} << 15;

SlotRules::Tables orbiscaTables() {
    SlotRules::Tables t;
    t.reels = 5;
    t.distributionArray = {7, 7, 6, 6, 5, 5, 4, 4};
    t.bonusSlotIndex = OrbiscaRules::scatterSlotIndex;
    t.nullSlotsDivisor = 128;
    // Rows go by symbol and columns by run length minus one: four of symbol 4 pay 150.
    t.payTable = {
        {0, 0, 10, 25, 150},  {0, 0, 10, 25, 150},  {0, 0, 15, 50, 200},   {0, 0, 15, 50, 200},
        {0, 0, 30, 150, 500}, {0, 0, 30, 150, 500}, {0, 0, 50, 500, 5000}, {0, 0, 2, 10, 50},
    };
    t.payLines = {
        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
        {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0},
    };
    t.budgetShare = SlotRules::BudgetShare::PRODUCT_FIRST;
    // One entry per symbol, in step with distributionArray above.
    t.favouredColumns.extraTickets = {70, 70, 70, 70, 50, 50, 40, 40};
    t.favouredColumns.percentage = 100;
    t.favouredColumns.oncePerColumn = {OrbiscaRules::scatterSlotIndex};
    t.favouredColumns.fillersFavoured = true;
    return t;
}

} // namespace

OrbiscaRules::OrbiscaRules() : SlotRules("Orbisca", orbiscaTables(), StepsOf<OrbiscaRules>{}) {}

// Finds a run by its first reel and length, a pair that is unique in paidSlots: first reel 1 with
// length 3 gives index 3. A run that is found but has no pay still gives -1.
int OrbiscaRules::paidSlotsIndex(const LineWin& win) {
    for (std::size_t i = 0; i < paidSlots.size(); ++i) {
        if (paidSlots[i].front() == win.first && static_cast<int>(paidSlots[i].size()) == win.length) {
            return win.pay > 0 ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

SlotRules::LineWin OrbiscaRules::lineWin(std::span<const int> line) const {
    const std::vector<std::vector<int>>& pays = tables().payTable;
    LineWin best;
    for (const std::vector<int>& run : paidSlots) {
        const int symbol = line[static_cast<std::size_t>(run.front())];
        bool holds = true;
        for (const int reel : run) {
            holds = holds && line[static_cast<std::size_t>(reel)] == symbol;
        }
        // The scatter is paid by its count on the whole field, so a run of it must not count as a
        // line win too.
        if (!holds || symbol == scatterSlotIndex) {
            continue;
        }
        const int length = static_cast<int>(run.size());
        const int pay = pays[static_cast<std::size_t>(symbol)][static_cast<std::size_t>(length - 1)];
        // Five of symbol 4 raise the best pay from 30 to 150 to 500, and the three runs tried
        // after that pay too little to replace it. With no paying run the default LineWin is
        // returned.
        if (pay > best.pay) {
            best = {pay, symbol, length, run.front()};
        }
    }
    return best;
}

bool OrbiscaRules::ensureLinePays() const {
    if (_linePaysFit < 0) {
        const Tables& t = tables();
        const std::vector<int>& symbols = strip();
        const int base = symbols.empty() ? 0 : *std::max_element(symbols.begin(), symbols.end()) + 1;
        int shift = 0;
        // Finds the fewest bits that hold a symbol. If the highest symbol is 7, base is 8 and
        // shift is 3, so five reels take 15 bits, or 32768 entries, exactly MAX_LINE_PAYS.
        while ((1 << shift) < base) {
            ++shift;
        }
        // These conditions are what fieldPayOf and buildLinePays take for granted, since neither
        // checks its indexes; a new table feature that changes a field's pay needs its own
        // condition here.
        bool fits = reels() == static_cast<int>(REELS) && !symbols.empty() && symbols.front() >= 0 &&
                    (std::size_t{1} << (shift * static_cast<int>(REELS))) <= MAX_LINE_PAYS &&
                    t.payTable.size() >= static_cast<std::size_t>(base) && !t.bonusWildInFreeGames &&
                    t.bonusSlotIndex == scatterSlotIndex &&
                    static_cast<std::size_t>(t.bonusSlotIndex) < t.payTable.size() &&
                    t.fieldBonusSlots.empty();
        for (std::size_t symbol = 0; fits && symbol < t.payTable.size(); ++symbol) {
            for (const int pay : t.payTable[symbol]) {
                // Pays are stored in 16 unsigned bits, so one above 65535 would be cut short in
                // the lookup.
                fits = fits && pay >= 0 && pay <= std::numeric_limits<std::uint16_t>::max();
            }
            fits = fits && t.payTable[symbol].size() >= REELS;
        }
        for (const std::vector<int>& rows : t.payLines) {
            fits = fits && rows.size() >= REELS;
        }
        _linePays.base = base;
        _linePays.shift = shift;
        // A negative answer is remembered as well, so the checks run once either way.
        _linePaysFit = fits ? 1 : 0;
        if (fits) {
            buildLinePays();
        }
    }
    return _linePaysFit == 1;
}

void OrbiscaRules::buildLinePays() const {
    const int shift = _linePays.shift;
    const int base = _linePays.base;
    const int mask = (1 << shift) - 1;
    _linePays.pays.assign(std::size_t{1} << (shift * static_cast<int>(REELS)), 0);
    std::array<int, REELS> line{};
    for (std::size_t index = 0; index < _linePays.pays.size(); ++index) {
        bool drawable = true;
        for (std::size_t reel = 0; reel < REELS; ++reel) {
            // With shift 3, index 5349 unpacks to the symbols 1, 2, 3, 4, 5; fieldPayOf packs them
            // in the same order, so the two must change together.
            line[reel] = static_cast<int>(index >> (shift * static_cast<int>(REELS - 1 - reel))) & mask;
            drawable = drawable && line[reel] < base;
        }
        // When base is not a power of two, some bit patterns name no symbol. They keep pay 0, as
        // lineWin could read past the pay table for them.
        if (drawable) {
            _linePays.pays[index] = static_cast<std::uint16_t>(lineWin(line).pay);
        }
    }
    _linePays.cells.clear();
    for (const std::vector<int>& rows : tables().payLines) {
        for (std::size_t reel = 0; reel < REELS; ++reel) {
            _linePays.cells.push_back(static_cast<int>(reel) * ROWS + rows[reel]);
        }
    }
    // Entry 0 stays 0, so a field without scatters needs no special case.
    _linePays.scatterPays.assign(CELLS + 1, 0);
    for (std::size_t scatters = 1; scatters <= CELLS; ++scatters) {
        _linePays.scatterPays[scatters] = scatterPay(static_cast<int>(scatters), 1);
    }
}

// Needs ensureLinePays to have returned true, and cells ordered reel by reel, as reel × ROWS +
// row.
[[gnu::always_inline]] inline int OrbiscaRules::fieldPayOf(std::span<const int> cells, int lines) const {
    // Keeps the walk below within the pay lines stored in cells, whatever line count is passed.
    const auto played = static_cast<std::size_t>(std::clamp(lines, 0, allLines()));
    const int shift = _linePays.shift;
    const int* lineCells = _linePays.cells.data();
    const std::uint16_t* pays = _linePays.pays.data();
    int onLines = 0;
    for (std::size_t l = 0; l < played; ++l) {
        const int* at = lineCells + l * REELS;
        int index = cells[static_cast<std::size_t>(at[0])];
        for (std::size_t reel = 1; reel < REELS; ++reel) {
            index = (index << shift) | cells[static_cast<std::size_t>(at[reel])];
        }
        onLines += pays[index];
    }
    std::size_t scatters = 0;
    for (const int symbol : cells) {
        scatters += symbol == scatterSlotIndex ? 1 : 0;
    }
    // The scatter's pay is in total bets, so multiplying by the lines brings it to bets per line,
    // the unit of onLines.
    return _linePays.scatterPays[scatters] * lines + onLines;
}

bool OrbiscaRules::decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                                    Outcome& outcome) const {
    if (!hasFavouredColumns() || !ensureLinePays()) {
        return false;
    }
    // Comes after both checks, so a false return leaves the record and the outcome untouched.
    prepareOutcome(game);
    // Each field valued once; a losing field pays nothing on every line, so nothing on fewer.
    FieldSteps steps(
        *this, game, denomination, 0, 0, game.lines < 1 || allLines() < 1,
        [this](auto& numbers, int* cells, int reach) { fieldWith(numbers, cells, reach); },
        [this](std::span<const int> cells, int lines) { return fieldPayOf(cells, lines); },
        [this](std::span<const int> cells) { return fieldPayOf(cells, allLines()) == 0; });
    outcome = decideWith(steps, game, percentage, maxWin);
    return true;
}
