// What a read past a game's table does in each kind of build.
#include "games/template/TableEntry.h"

#include "shell/Log.h"

#include <stdexcept>

void table_entry::reportShortTable(const char* table, long index, std::size_t size) {
    const std::string message = std::string("SlotGame->table ") + table + " has no entry " +
                                std::to_string(index) + " (" + std::to_string(size) + " entries)";
#ifndef NDEBUG
    throw std::out_of_range(message);
#else
    Log::write(message);
#endif
}
