// Checked reads of a game's per-symbol tables. A table shorter than the symbols it serves is a fault in the
// game's data: a debug build stops on it at once, so that the tests meet it; a release build logs it and
// goes on with a harmless value instead of reading past the table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace table_entry {

// Throws std::out_of_range in a debug build; logs the fault in a release build.
void reportShortTable(const char* table, long index, std::size_t size);

} // namespace table_entry

// Entry `index` of a table, or `fallback` when the table has no such entry.
template <class T> T tableEntry(const std::vector<T>& table, long index, T fallback, const char* tableName) {
    if (index >= 0 && static_cast<std::size_t>(index) < table.size()) {
        return table[static_cast<std::size_t>(index)];
    }
    table_entry::reportShortTable(tableName, index, table.size());
    return fallback;
}

// Row `index` of a table of rows, or null when the table has no such row.
template <class T>
const std::vector<T>* tableRow(const std::vector<std::vector<T>>& table, long index, const char* tableName) {
    if (index >= 0 && static_cast<std::size_t>(index) < table.size()) {
        return &table[static_cast<std::size_t>(index)];
    }
    table_entry::reportShortTable(tableName, index, table.size());
    return nullptr;
}
