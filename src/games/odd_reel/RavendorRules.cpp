// Ravendor's tables.
#include "games/odd_reel/RavendorRules.h"

#include "games/odd_reel/OddReelBonus.h"

// Builds Ravendor's rules once, on the first call, and hands out the same object from then on. The
// class overrides none of the template's steps: all that sets it apart is the data its private
// constructor passes to OddReelBonus::tables.
const RavendorRules& RavendorRules::instance() {
    static const RavendorRules rules;
    return rules;
}

// Ten weights stand beside ten pay rows of five numbers each; the last row is all zeros.
RavendorRules::RavendorRules()
    : SlotRules("Ravendor",
                OddReelBonus::tables({20, 20, 15, 15, 15, 8, 7, 6, 6, 7}, 9,
                                     {{0, 0, 5, 20, 100},
                                      {0, 0, 5, 20, 100},
                                      {0, 0, 10, 40, 150},
                                      {0, 0, 10, 40, 150},
                                      {0, 0, 10, 40, 150},
                                      {0, 5, 15, 75, 250},
                                      {0, 5, 25, 100, 500},
                                      {0, 5, 50, 200, 1000},
                                      {0, 10, 100, 1000, 5000},
                                      {0, 0, 0, 0, 0}},
                                     146),
                StepsOf<RavendorRules>{}) {}
