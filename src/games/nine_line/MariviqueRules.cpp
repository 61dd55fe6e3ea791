// The template's tables.
#include "games/nine_line/MariviqueRules.h"

const MariviqueRules& MariviqueRules::instance() {
    static const MariviqueRules rules;
    return rules;
}

SlotRules::Tables MariviqueRules::referenceTables() {
    Tables t;
    t.reels = 5;
    t.distributionArray = {40, 40, 40, 40, 30, 30, 25, 25, 22, 16, 16, 12, 9};
    t.bonusSlotAdd = 10;
    t.bonusSlotIndex = 12;
    t.wildSlotIndex = 11;
    t.freeGames = 15;
    t.bonusMulti = 3;
    t.nullSlotsDivisor = 131;
    t.payTable = {
        {0, 2, 5, 25, 100},   {0, 0, 5, 25, 100},   {0, 0, 5, 25, 100},   {0, 0, 5, 25, 100},
        {0, 0, 10, 50, 125},  {0, 0, 10, 50, 125},  {0, 0, 15, 75, 250},  {0, 0, 15, 75, 250},
        {0, 0, 20, 100, 400}, {0, 2, 25, 125, 750}, {0, 2, 25, 125, 750}, {0, 10, 250, 2500, 9000},
        {0, 2, 5, 20, 500},
    };
    t.payLines = {
        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
        {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0},
    };
    t.wildMultiplier = 2;
    t.budgetShare = BudgetShare::PERCENTAGE_FIRST;
    return t;
}

MariviqueRules::MariviqueRules() : SlotRules("Marivique", referenceTables()) {}
