// The terminal's accounts and their record text: eleven fields joined by "#".
#include "terminal/Terminal.h"

#include "terminal/PasswordHash.h"

#include <charconv>
#include <limits>
#include <vector>

namespace {

constexpr char SEPARATOR = '#';

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(SEPARATOR, start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The whole number that the field begins with: optional white space, an optional sign, decimal digits;
// whatever follows is ignored. A number outside [min, max] cannot have been written by us and counts as none,
// like a field without digits.
std::optional<std::int64_t> readInteger(const std::string& field, std::int64_t min, std::int64_t max) {
    std::size_t i = 0;
    while (i < field.size() && isSpace(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i >= field.size() || !isDigit(field[i]))
        return std::nullopt;
    // Accumulated as a negative number so that the smallest 64-bit value still fits.
    std::int64_t value = 0;
    for (; i < field.size() && isDigit(field[i]); ++i) {
        int digit = field[i] - '0';
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<std::int64_t>::min())
            return std::nullopt;
        value = -value;
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> readInt64(const std::string& field) {
    return readInteger(field, std::numeric_limits<std::int64_t>::min(),
                       std::numeric_limits<std::int64_t>::max());
}

std::optional<std::int64_t> readInt32(const std::string& field) {
    return readInteger(field, std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max());
}

// A finite decimal number after optional white space, and nothing else: sign, digits with an optional
// fraction, an optional exponent. Checked by hand because the library readers also take "inf", "nan",
// hexadecimal forms or a locale's decimal comma.
std::optional<double> readDecimal(const std::string& field) {
    std::size_t i = 0;
    while (i < field.size() && isSpace(field[i]))
        ++i;
    std::size_t start = i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        ++i;
    std::size_t digits = 0;
    for (; i < field.size() && isDigit(field[i]); ++i)
        ++digits;
    if (i < field.size() && field[i] == '.') {
        ++i;
        for (; i < field.size() && isDigit(field[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        ++i;
        if (i < field.size() && (field[i] == '+' || field[i] == '-'))
            ++i;
        if (i >= field.size() || !isDigit(field[i]))
            return std::nullopt;
        while (i < field.size() && isDigit(field[i]))
            ++i;
    }
    if (i != field.size())
        return std::nullopt;

    // from_chars takes no leading "+"; the text is known to be a plain decimal number by now.
    const char* first = field.data() + start;
    const char* last = field.data() + field.size();
    if (*first == '+')
        ++first;
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// The shortest plain decimal text that reads back as the same value.
std::string writeDecimal(double value) {
    if (value == 0)
        return "0";
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

bool isLettersAndDigits(const std::string& text) {
    for (char c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !isDigit(c))
            return false;
    }
    return true;
}

// Older records keep the passwords in the clear, always letters and digits only; those are hashed now so
// that the next save stores them hashed. Any other text is kept as it is.
std::string readPassword(const std::string& field) {
    if (field.empty() || PasswordHash::isHash(field) || !isLettersAndDigits(field))
        return field;
    return PasswordHash::make(field);
}

} // namespace

Terminal::Terminal(const std::optional<std::string>& terminalData, SaveCallback saveData,
                   GuideCallback updateHelpStatus, const RecordFactories& records) {
    // Each record draws its starting field and cards from the random source, so the order is fixed.
    auto save = [this] { onSave(); };
    _records.reserve(records.size());
    for (const auto& [id, make] : records)
        _records.emplace_back(id, make(save));

    _updateHelpStatus = std::move(updateHelpStatus);
    _saveData = std::move(saveData);
    readRecord(terminalData.value_or(std::string()));
}

Terminal::~Terminal() = default;

GameRecord* Terminal::record(int id) const {
    for (const auto& [recordId, held] : _records) {
        if (recordId == id)
            return held.get();
    }
    return nullptr;
}

void Terminal::readRecord(const std::string& text) {
    std::vector<std::string> fields = splitFields(text);
    auto field = [&fields](std::size_t index) {
        return index < fields.size() ? fields[index] : std::string();
    };

    _credits = static_cast<std::int32_t>(readInt32(field(0)).value_or(0));
    _maxWin = readDecimal(field(1)).value_or(DEFAULT_MAX_WIN);
    balance = readInt64(field(2)).value_or(0);
    totalIn = readInt64(field(3)).value_or(0);
    totalOut = readInt64(field(4)).value_or(0);
    auto limit = readInt64(field(5));
    winLimit = limit && *limit > MIN_WIN_LIMIT ? *limit : MIN_WIN_LIMIT;
    auto percent = readInt32(field(6));
    percentage = PERCENTAGE[0];
    for (int allowed : PERCENTAGE) {
        if (percent && *percent == allowed)
            percentage = allowed;
    }
    updateId = readInt64(field(7)).value_or(0);
    _managerPassword = readPassword(field(8));
    _adminPassword = readPassword(field(9));
    if (auto status = readInt32(field(10)))
        setHelpStatus(static_cast<int>(*status));
}

std::string Terminal::recordText() const {
    std::string text = std::to_string(_credits);
    for (const std::string& value :
         {writeDecimal(maxWin()), std::to_string(balance), std::to_string(totalIn), std::to_string(totalOut),
          std::to_string(winLimit), std::to_string(static_cast<std::int64_t>(percentage)),
          std::to_string(updateId), _managerPassword, _adminPassword, std::to_string(_helpStatus)}) {
        text += SEPARATOR;
        text += value;
    }
    return text;
}

void Terminal::setCredits(std::int32_t value) {
    if (value == _credits)
        return;
    _credits = value;
    onSave();
}

double Terminal::maxWin() const {
    return _maxWin > static_cast<double>(winLimit) ? static_cast<double>(winLimit) : _maxWin;
}

void Terminal::setMaxWin(double value) {
    if (value == _maxWin)
        return;
    if (_helpStatus == HS_PLAY_GAME)
        setHelpStatus(HS_DISABLED);
    _maxWin = value;
    onSave();
}

void Terminal::setHelpStatus(int value) {
    if (value == _helpStatus)
        return;
    _helpStatus = value;
    if (_updateHelpStatus)
        _updateHelpStatus();
    onSave();
}

bool Terminal::verifyManagerPassword(const std::string& text) const {
    return PasswordHash::verify(_managerPassword, text);
}

bool Terminal::verifyAdminPassword(const std::string& text) const {
    return PasswordHash::verify(_adminPassword, text);
}

void Terminal::setManagerPassword(const std::string& text) {
    _managerPassword = PasswordHash::make(text);
}

void Terminal::setAdminPassword(const std::string& text) {
    _adminPassword = PasswordHash::make(text);
}

void Terminal::onSave() {
    if (_saveData)
        _saveData(recordText());
}
