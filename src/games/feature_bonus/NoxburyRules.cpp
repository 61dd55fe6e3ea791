// Noxbury's tables, strip, draws, line and field valuation, walking figures and chests.
#include "games/feature_bonus/NoxburyRules.h"

#include "shell/Common.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr int ROWS = SlotRules::ROWS;
const std::vector<int> WEIGHTS{20, 20, 20, 14, 14, 10, 9, 6, 6, 5, 2, 10};
const std::vector<int> CHEST_WEIGHTS{7, 7, 7, 5, 5, 5, 3, 3, 3, 2, 2, 2, 1, 1, 1};

SlotRules::Tables noxburyTables() {
    SlotRules::Tables t = SlotRules::referenceTables();
    t.distributionArray = WEIGHTS;
    t.bonusSlotAdd = 0;
    t.bonusSlotIndex = NoxburyRules::BONUS;
    t.wildSlotIndex = NoxburyRules::WILD;
    t.freeGames = NoxburyRules::FREE_GAMES;
    t.bonusMulti = 1;
    t.nullSlotsDivisor = 144;
    t.payTable = {{0, 2, 5, 20, 100},      {0, 0, 5, 20, 100},   {0, 0, 5, 20, 100},   {0, 0, 10, 50, 150},
                  {0, 0, 10, 50, 150},     {0, 0, 20, 100, 250}, {0, 0, 25, 100, 500}, {0, 0, 50, 250, 1000},
                  {2, 5, 100, 1000, 5000}, {0, 0, 5, 20, 100},   {0, 5, 0, 0, 0},      {0, 0, 0, 0, 0}};
    t.wildMultiplier = 1;
    t.budgetShare = SlotRules::BudgetShare::PERCENTAGE_FIRST;
    return t;
}

bool paysNothing(int symbol) {
    return symbol == NoxburyRules::SCATTER || symbol == NoxburyRules::BONUS || symbol == NoxburyRules::SHARK;
}

} // namespace

const NoxburyRules& NoxburyRules::instance() {
    static const NoxburyRules rules;
    return rules;
}

NoxburyRules::NoxburyRules() : SlotRules("Noxbury", noxburyTables(), StepsOf<NoxburyRules>{}) {
    for (std::size_t symbol = 0; symbol < WEIGHTS.size(); ++symbol) {
        _strip.insert(_strip.end(), static_cast<std::size_t>(WEIGHTS[symbol]), static_cast<int>(symbol));
    }
    _strip.insert(_strip.end(), LEFT_BONUS + ADD_LEFT_BONUS + ADD_RIGHT_BONUS, BONUS);
}

const std::vector<int>& NoxburyRules::chestMulties() {
    static const std::vector<int> multies{2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 40, 50};
    return multies;
}

const std::vector<int>& NoxburyRules::chestDistribution() {
    static const std::vector<int> distribution = [] {
        std::vector<int> list;
        for (std::size_t i = 0; i < CHEST_WEIGHTS.size(); ++i) {
            list.insert(list.end(), static_cast<std::size_t>(CHEST_WEIGHTS[i]), static_cast<int>(i));
        }
        return list;
    }();
    return distribution;
}

int NoxburyRules::getRandomSlot(std::span<const int> exclude, int reel, bool freeGames, bool plain) const {
    int extra = 0;
    if (reel == 0) {
        extra = freeGames ? LEFT_BONUS + ADD_LEFT_BONUS : LEFT_BONUS;
    } else if (reel == LAST_REEL && freeGames) {
        extra = ADD_RIGHT_BONUS;
    }
    const bool middle = reel > 0 && reel < LAST_REEL;
    for (;;) {
        const int symbol =
            _strip[static_cast<std::size_t>(Common::randRange(0, BASE_ENTRIES - 1 + extra, plain))];
        if ((symbol == BONUS && middle) || (symbol == SHARK && !freeGames) || contains(exclude, symbol)) {
            continue;
        }
        return symbol;
    }
}

SlotRules::Column NoxburyRules::getRandomColumn(int reel, bool freeGames, int figureRow, bool plain) const {
    for (;;) {
        Column drawn{};
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            drawn[i] = getRandomSlot(std::span<const int>(drawn.data(), i), reel, freeGames, plain);
        }
        const Column column = shuffleColumn(drawn, plain);
        if (freeGames && figureRow >= 0) {
            const int under = column[static_cast<std::size_t>(figureRow)];
            if (under == SCATTER || under == BONUS) {
                continue;
            }
        }
        return column;
    }
}

SlotRules::Field NoxburyRules::getRandomSlots(const std::optional<Figures>& figures, bool plain) const {
    Field field(static_cast<std::size_t>(cells()));
    for (int reel = 0; reel < reels(); ++reel) {
        const int figureRow = figures && reel > 0 ? (*figures)[static_cast<std::size_t>(reel - 1)] : -1;
        const Column column = getRandomColumn(reel, figures.has_value(), figureRow, plain);
        std::copy(column.begin(), column.end(), field.begin() + reel * ROWS);
    }
    return field;
}

SlotRules::Field NoxburyRules::getRandomNullSlots(const std::optional<Figures>& figures) const {
    for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
        Field field = getRandomSlots(figures, true);
        if (getWin(field, allLines(), figures) == 0 && (!figures || genChestsWin(field, *figures).empty())) {
            return field;
        }
    }
    throw std::logic_error("Noxbury: no losing field in " + std::to_string(MAX_NULL_FIELD_DRAWS) + " draws");
}

SlotRules::LineWin NoxburyRules::getLineWin(std::span<const int> line) const {
    LineWin best;
    const std::vector<std::vector<int>>& payTable = tables().payTable;
    // One walk: each longer run goes on from the shorter one's symbol.
    int running = line.empty() ? 0 : line[0];
    for (std::size_t n = 1; n <= line.size(); ++n) {
        const std::size_t i = n - 1;
        if (i > 0) {
            if (running == WILD && line[i] != WILD) {
                running = line[i];
            } else if (line[i] != WILD && line[i] != running) {
                break;
            }
        }
        if (paysNothing(running)) {
            continue;
        }
        const int pay = payTable[static_cast<std::size_t>(running)][n - 1];
        if (pay > 0 && pay >= best.pay) {
            best = {pay, running, static_cast<int>(n), 0};
        }
    }
    return best;
}

int NoxburyRules::getWin(const Field& field, int lines, const std::optional<Figures>& figures) const {
    const int scatters = scatterCount(field);
    const auto bonuses = std::count(field.begin(), field.end(), BONUS);
    const std::vector<std::vector<int>>& payTable = tables().payTable;
    int win = ((bonuses == 2 ? payTable[BONUS][1] : 0) +
               (scatters > 0 ? payTable[SCATTER][static_cast<std::size_t>(std::min(scatters, 5) - 1)] : 0)) *
              lines;
    const int played = std::min(lines, allLines());
    std::array<int, 5> cellsOfLine{};
    for (int l = 0; l < played; ++l) {
        const std::vector<int>& rows = tables().payLines[static_cast<std::size_t>(l)];
        for (int reel = 0; reel < reels(); ++reel) {
            const int row = rows[static_cast<std::size_t>(reel)];
            int symbol = field[static_cast<std::size_t>(reel * ROWS + row)];
            if (figures) {
                const bool ship = reel == 0 && symbol == BONUS;
                const bool figure =
                    reel > 0 && (*figures)[static_cast<std::size_t>(reel - 1)] == row && symbol != SHARK;
                if (ship || figure) {
                    symbol = WILD;
                }
            }
            cellsOfLine[static_cast<std::size_t>(reel)] = symbol;
        }
        win += getLineWin(cellsOfLine).pay;
    }
    return win;
}

std::vector<NoxburyRules::Chest> NoxburyRules::genChestsWin(const Field& field, const Figures& figures,
                                                            bool plain) const {
    std::vector<Chest> chests;
    const std::vector<int>& distribution = chestDistribution();
    for (int c = 0; c < reels(); ++c) {
        int row = -1;
        if (c == 0) {
            row = bonusRow(field, 0);
        } else {
            const int figure = figures[static_cast<std::size_t>(c - 1)];
            if (figure >= 0 && field[static_cast<std::size_t>(c * ROWS + figure)] != SHARK) {
                row = figure;
            }
        }
        if (row < 0) {
            continue;
        }
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int reel = c + dx;
                const int cellRow = row + dy;
                if (reel < 0 || reel >= reels() || cellRow < 0 || cellRow >= ROWS ||
                    field[static_cast<std::size_t>(reel * ROWS + cellRow)] != CHEST) {
                    continue;
                }
                const int pick = Common::randRange(0, static_cast<int>(distribution.size()) - 1, plain);
                const int multi =
                    chestMulties()[static_cast<std::size_t>(distribution[static_cast<std::size_t>(pick)])];
                chests.push_back({c, dx, dy, multi});
            }
        }
    }
    return chests;
}

NoxburyRules::Figures NoxburyRules::walkFigures(const Figures& before, const Field& previous) {
    Figures eaten = before;
    for (std::size_t i = 0; i < eaten.size(); ++i) {
        const int row = eaten[i];
        if (row >= 0 && previous[(i + 1) * ROWS + static_cast<std::size_t>(row)] == SHARK) {
            eaten[i] = -1;
        }
    }
    Figures walked{-1, eaten[0], eaten[1], eaten[2]};
    const int ship = bonusRow(previous, 0);
    if (ship >= 0) {
        walked[0] = ship;
    }
    return walked;
}

int NoxburyRules::bonusRow(const Field& field, int reel) {
    for (int row = 0; row < ROWS; ++row) {
        if (field[static_cast<std::size_t>(reel * ROWS + row)] == BONUS) {
            return row;
        }
    }
    return -1;
}

bool NoxburyRules::hasShipAndIsland(const Field& field) {
    return std::count(field.begin(), field.end(), BONUS) == 2;
}

int NoxburyRules::chestWin(const Chest& chest, int lines, int betPerLine) {
    return chest.multi * lines * betPerLine;
}

int NoxburyRules::drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const {
    // Without a reel a symbol is one of the middle reels, which never show symbol 10.
    return getRandomSlot(exclude, 1, freeGamesTotal > 0, plain);
}

SlotRules::Column NoxburyRules::drawColumn(int reel, int freeGamesTotal, bool plain) const {
    return getRandomColumn(reel, freeGamesTotal > 0, -1, plain);
}

SlotRules::Field NoxburyRules::drawSlots(int, bool plain) const {
    return getRandomSlots(std::nullopt, plain);
}

SlotRules::Field NoxburyRules::drawNullSlots() const {
    return getRandomNullSlots();
}

bool NoxburyRules::isNullField(const Field& field) const {
    return getWin(field, allLines()) == 0;
}

SlotRules::LineWin NoxburyRules::lineWin(std::span<const int> line) const {
    return getLineWin(line);
}

int NoxburyRules::scatterCount(const Field& field) const {
    return static_cast<int>(std::count(field.begin(), field.end(), SCATTER));
}

int NoxburyRules::scatterWin(const Field& field, int lines) const {
    const int scatters = scatterCount(field);
    return scatters == 0
               ? 0
               : tables().payTable[SCATTER][static_cast<std::size_t>(std::min(scatters, 5) - 1)] * lines;
}

int NoxburyRules::fieldWin(const Field& field, int lines) const {
    return getWin(field, lines);
}

const NoxburyProperties& NoxburyRules::recordOf(const GameProperties& game) {
    return dynamic_cast<const NoxburyProperties&>(game);
}

std::optional<NoxburyRules::Figures> NoxburyRules::figuresOf(const GameProperties& game) {
    if (game.freeGames == 0) {
        return std::nullopt;
    }
    return recordOf(game).cordwicks;
}

void NoxburyRules::prepareOutcome(GameProperties& game) const {
    _candidateChests.clear();
    if (game.freeGames != 0) {
        auto& record = dynamic_cast<NoxburyProperties&>(game);
        record.cordwicks = walkFigures(record.cordwicks, record.slots);
    }
}

SlotRules::Field NoxburyRules::drawCandidate(const GameProperties& game, bool plain) const {
    return getRandomSlots(figuresOf(game), plain);
}

SlotRules::Field NoxburyRules::drawLosingField(GameProperties& game) const {
    _candidateChests.clear();
    return getRandomNullSlots(figuresOf(game));
}

std::int64_t NoxburyRules::candidateValue(const GameProperties& game, const Field& candidate,
                                          int denomination) const {
    const std::optional<Figures> figures = figuresOf(game);
    std::int64_t value = static_cast<std::int64_t>(game.betPerLine) * getWin(candidate, game.lines, figures);
    _candidateChests.clear();
    if (figures) {
        value += game.paid();
        _candidateChests = genChestsWin(candidate, *figures, tables().plainDraws);
        for (const Chest& chest : _candidateChests) {
            value += chestWin(chest, game.lines, game.betPerLine);
        }
    }
    return value * denomination;
}

void NoxburyRules::applyWin(GameProperties& game, const Field& result) const {
    auto& record = dynamic_cast<NoxburyProperties&>(game);
    const std::optional<Figures> figures = figuresOf(game);
    record.chests = figures ? _candidateChests : std::vector<Chest>{};
    int win = getWin(result, game.lines, figures) * game.betPerLine;
    for (const Chest& chest : record.chests) {
        win += chestWin(chest, game.lines, game.betPerLine);
    }
    game.setPaid(figures ? game.paid() + win : win);
}

int NoxburyRules::freeGamesAward(const Field& result) const {
    return hasShipAndIsland(result) ? FREE_GAMES : 0;
}
