// The key-value store's file as the tests see it: rows read and written with SQLite itself, beside the app.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace vx::test {

struct StoreFile {
    static std::filesystem::path path(const std::filesystem::path& dir) { return dir / "properties.db"; }

    // Runs statements on the file, creating it; throws on a failure so that a broken setup is not a pass.
    static void exec(const std::filesystem::path& dir, const std::string& sql) {
        sqlite3* db = nullptr;
        if (sqlite3_open(path(dir).c_str(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            throw std::runtime_error("cannot open " + path(dir).string());
        }
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        if (rc != SQLITE_OK) {
            throw std::runtime_error(message);
        }
    }

    // The store's table as a previous run would have left it.
    static void write(const std::filesystem::path& dir, const std::map<std::string, std::string>& rows) {
        std::string sql = "CREATE TABLE IF NOT EXISTS properties (name TEXT PRIMARY KEY, value TEXT);";
        for (const auto& [name, value] : rows) {
            sql +=
                "REPLACE INTO properties (name, value) VALUES (" + quoted(name) + ", " + quoted(value) + ");";
        }
        exec(dir, sql);
    }

    // Every row of the table; none when the file or the table is missing.
    static std::map<std::string, std::string> read(const std::filesystem::path& dir) {
        std::map<std::string, std::string> rows;
        if (!std::filesystem::is_regular_file(path(dir))) {
            return rows;
        }
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path(dir).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return rows;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, value FROM properties", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                auto text = [stmt](int column) {
                    const unsigned char* t = sqlite3_column_text(stmt, column);
                    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
                };
                rows[text(0)] = text(1);
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }

    // Every row of a table as "a|b" lines, whatever its columns; empty when the file or the table is missing.
    static std::string table(const std::filesystem::path& dir, const std::string& name) {
        std::string out;
        if (!std::filesystem::is_regular_file(path(dir))) {
            return out;
        }
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path(dir).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            std::string sql = "SELECT * FROM " + name;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                        const unsigned char* t = sqlite3_column_text(stmt, c);
                        out += (c > 0 ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
                    }
                    out += "\n";
                }
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return out;
    }

private:
    static std::string quoted(const std::string& text) {
        std::string out = "'";
        for (char c : text) {
            out += c == '\'' ? std::string("''") : std::string(1, c);
        }
        return out + "'";
    }
};

} // namespace vx::test
