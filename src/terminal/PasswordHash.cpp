// Salted PBKDF2-HMAC-SHA256 hashes of the operator passwords through OpenSSL's libcrypto.
#include "terminal/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Turns a password into a text that carries everything needed to check it later, and checks
// candidates against such a text. make draws a fresh salt, derives the hash and joins prefix,
// count, salt and hash with "$". verify has parse take the text apart and derives again with the
// count and salt found there, so iterationCount matters only to hashes still to be made. isHash
// relies on the same parse, so both agree on what is well formed.
const std::string PREFIX = "pbkdf2$";

int iterationCount = PasswordHash::DEFAULT_ITERATIONS;

std::string toHex(const unsigned char* bytes, std::size_t size) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += DIGITS[bytes[i] >> 4];
        text += DIGITS[bytes[i] & 0x0f];
    }
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The exact length is checked first, which keeps index 2 * i + 1 inside the text. Upper-case
// digits are read too, though toHex writes lower case.
std::optional<std::vector<unsigned char>> fromHex(const std::string& text, std::size_t bytes) {
    if (text.size() != bytes * 2)
        return std::nullopt;
    std::vector<unsigned char> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        int high = hexValue(text[2 * i]);
        int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "a7" gives 10 * 16 + 7 = 167.
        out[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return out;
}

struct ParsedHash {
    int iterations;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

std::optional<ParsedHash> parse(const std::string& stored) {
    // A text shorter than the prefix also compares unequal, so the searches below never start
    // beyond its end.
    if (stored.compare(0, PREFIX.size(), PREFIX) != 0)
        return std::nullopt;
    std::size_t countEnd = stored.find('$', PREFIX.size());
    if (countEnd == std::string::npos || countEnd == PREFIX.size())
        return std::nullopt;
    std::size_t saltEnd = stored.find('$', countEnd + 1);
    if (saltEnd == std::string::npos)
        return std::nullopt;

    std::int64_t count = 0;
    for (std::size_t i = PREFIX.size(); i < countEnd; ++i) {
        char c = stored[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        count = count * 10 + (c - '0');
        // Checked after each digit, so count is at most 10000000 before the next one and cannot
        // overflow, however long the digit run is.
        if (count > PasswordHash::MAX_ITERATIONS)
            return std::nullopt;
    }
    if (count < 1)
        return std::nullopt;

    auto salt = fromHex(stored.substr(countEnd + 1, saltEnd - countEnd - 1), PasswordHash::SALT_BYTES);
    // Takes everything after the third "$", so trailing text makes the length wrong and the whole
    // hash is refused.
    auto hash = fromHex(stored.substr(saltEnd + 1), PasswordHash::HASH_BYTES);
    if (!salt || !hash)
        return std::nullopt;
    return ParsedHash{static_cast<int>(count), std::move(*salt), std::move(*hash)};
}

// out must have room for HASH_BYTES. The password goes in with its length, so a zero byte inside
// it does not end it.
bool derive(const std::string& password, const unsigned char* salt, std::size_t saltSize, int iterations,
            unsigned char* out) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                             static_cast<int>(saltSize), iterations, EVP_sha256(), PasswordHash::HASH_BYTES,
                             out) == 1;
}

} // namespace

std::string PasswordHash::make(const std::string& password) {
    if (password.empty())
        return {};
    std::array<unsigned char, SALT_BYTES> salt{};
    if (RAND_bytes(salt.data(), SALT_BYTES) != 1)
        throw std::runtime_error("no random salt for a password hash");
    std::array<unsigned char, HASH_BYTES> hash{};
    if (!derive(password, salt.data(), salt.size(), iterationCount, hash.data()))
        throw std::runtime_error("password hash failed");
    return PREFIX + std::to_string(iterationCount) + "$" + toHex(salt.data(), salt.size()) + "$" +
           toHex(hash.data(), hash.size());
}

bool PasswordHash::verify(const std::string& stored, const std::string& password) {
    if (stored.empty())
        return password.empty();
    auto parsed = parse(stored);
    if (!parsed)
        return false;
    std::array<unsigned char, HASH_BYTES> hash{};
    // A failed derivation counts as a mismatch here, whereas make throws.
    if (!derive(password, parsed->salt.data(), parsed->salt.size(), parsed->iterations, hash.data()))
        return false;
    // The comparison time does not depend on where the bytes differ. parse has already ensured
    // that the stored hash holds HASH_BYTES bytes.
    return CRYPTO_memcmp(hash.data(), parsed->hash.data(), HASH_BYTES) == 0;
}

bool PasswordHash::isHash(const std::string& stored) {
    return parse(stored).has_value();
}

void PasswordHash::setIterations(int iterations) {
    // Clamped to the range parse accepts, so that verify can read whatever make writes: 0 becomes
    // 1, and 20000000 becomes 10000000.
    iterationCount = iterations < 1 ? 1 : (iterations > MAX_ITERATIONS ? MAX_ITERATIONS : iterations);
}

int PasswordHash::iterations() {
    return iterationCount;
}
