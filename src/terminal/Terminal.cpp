// The terminal's accounts and their record text: eleven fields joined by "#".
#include "terminal/Terminal.h"

#include "terminal/PasswordHash.h"

#include <algorithm>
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

// A number read from a field: none when the field does not begin with one (or is not one, for a decimal),
// else its value, or the mark that it lies beyond what the type can hold.
template <class T> struct FieldNumber {
    std::optional<T> value;
    int beyond = 0; // 1 above the type's top, -1 below its bottom
};

// The whole number that the field begins with: optional white space, an optional sign, decimal digits;
// whatever follows is ignored.
FieldNumber<std::int64_t> scanInteger(const std::string& field) {
    std::size_t i = 0;
    while (i < field.size() && isSpace(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i >= field.size() || !isDigit(field[i]))
        return {};
    // Accumulated as a negative number so that the smallest 64-bit value still fits.
    std::int64_t value = 0;
    for (; i < field.size() && isDigit(field[i]); ++i) {
        int digit = field[i] - '0';
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
            return {std::nullopt, negative ? -1 : 1};
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<std::int64_t>::min())
            return {std::nullopt, 1};
        value = -value;
    }
    return {value, 0};
}

// A number outside [min, max] cannot have been written by us and counts as none, like a field without
// digits.
std::optional<std::int64_t> readInteger(const std::string& field, std::int64_t min, std::int64_t max) {
    FieldNumber<std::int64_t> number = scanInteger(field);
    if (!number.value || *number.value < min || *number.value > max)
        return std::nullopt;
    return number.value;
}

// A finite decimal number after optional white space, and nothing else: sign, digits with an optional
// fraction, an optional exponent. Checked by hand because the library readers also take "inf", "nan",
// hexadecimal forms or a locale's decimal comma.
FieldNumber<double> scanDecimal(const std::string& field) {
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
        return {};
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        ++i;
        if (i < field.size() && (field[i] == '+' || field[i] == '-'))
            ++i;
        if (i >= field.size() || !isDigit(field[i]))
            return {};
        while (i < field.size() && isDigit(field[i]))
            ++i;
    }
    if (i != field.size())
        return {};

    // from_chars takes no leading "+"; the text is known to be a plain decimal number by now.
    const char* first = field.data() + start;
    const char* last = field.data() + field.size();
    if (*first == '+')
        ++first;
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        return {std::nullopt, field[start] == '-' ? -1 : 1};
    if (error != std::errc() || end != last)
        return {};
    return {value, 0};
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

// The money fields that are whole units, with the largest amount each can hold: the credit meter is 32 bits
// wide; the balance and the statistics are whole units that a 64-bit real holds exactly.
struct MoneyField {
    std::size_t index;
    const char* name;
    std::int64_t max;
};
constexpr std::int64_t MAX_MONEY = std::int64_t{1} << 53;
constexpr MoneyField MONEY_FIELDS[] = {
    {0, "credits", std::numeric_limits<std::int32_t>::max()},
    {2, "balance", MAX_MONEY},
    {3, "money-in statistics", MAX_MONEY},
    {4, "money-out statistics", MAX_MONEY},
};
constexpr std::size_t BUDGET_FIELD = 1;

std::string fieldOf(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

std::string quotedField(const std::string& field) {
    constexpr std::size_t SHOWN = 40;
    return "\"" + (field.size() > SHOWN ? field.substr(0, SHOWN) + "..." : field) + "\"";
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

std::optional<std::string> Terminal::recordFault(const std::string& text) {
    std::vector<std::string> fields = splitFields(text);
    for (const MoneyField& money : MONEY_FIELDS) {
        const std::string field = fieldOf(fields, money.index);
        FieldNumber<std::int64_t> number = scanInteger(field);
        if (number.beyond != 0 || (number.value && (*number.value < 0 || *number.value > money.max)))
            return std::string("the ") + money.name + " field holds " + quotedField(field) +
                   ", which is no amount from 0 to " + std::to_string(money.max) + " units";
    }
    const std::string field = fieldOf(fields, BUDGET_FIELD);
    FieldNumber<double> budget = scanDecimal(field);
    if (budget.beyond != 0 || (budget.value && *budget.value < 0))
        return "the win budget field holds " + quotedField(field) + ", which is no amount of 0 units or more";
    return std::nullopt;
}

GameRecord* Terminal::record(int id) const {
    for (const auto& [recordId, held] : _records) {
        if (recordId == id)
            return held.get();
    }
    return nullptr;
}

void Terminal::readRecord(const std::string& text) {
    std::vector<std::string> fields = splitFields(text);
    auto field = [&fields](std::size_t index) { return fieldOf(fields, index); };
    // Out of range, a money field reads as its default; the start-up refuses such a record before it gets
    // here (recordFault).
    auto money = [&field](const MoneyField& f) { return readInteger(field(f.index), 0, f.max).value_or(0); };

    _credits = static_cast<std::int32_t>(money(MONEY_FIELDS[0]));
    FieldNumber<double> budget = scanDecimal(field(BUDGET_FIELD));
    _maxWin = budget.value && *budget.value >= 0 ? *budget.value : DEFAULT_MAX_WIN;
    balance = money(MONEY_FIELDS[1]);
    totalIn = money(MONEY_FIELDS[2]);
    totalOut = money(MONEY_FIELDS[3]);
    // Held to what the settings page can set, so that no win under the budget can overflow.
    FieldNumber<std::int64_t> limit = scanInteger(field(5));
    if (limit.beyond > 0)
        winLimit = MAX_WIN_LIMIT;
    else if (limit.value && *limit.value > MIN_WIN_LIMIT)
        winLimit = std::min(*limit.value, MAX_WIN_LIMIT);
    else
        winLimit = MIN_WIN_LIMIT;
    auto percent = readInteger(field(6), 0, std::numeric_limits<std::int32_t>::max());
    percentage = PERCENTAGE[0];
    for (int allowed : PERCENTAGE) {
        if (percent && *percent == allowed)
            percentage = allowed;
    }
    updateId = scanInteger(field(7)).value.value_or(0);
    _managerPassword = readPassword(field(8));
    _adminPassword = readPassword(field(9));
    if (auto status = readInteger(field(10), std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max()))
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
