// Salted PBKDF2-HMAC-SHA256 hashes of the operator passwords, in the form the terminal record stores:
// "pbkdf2$ITERATIONS$SALTHEX$HASHHEX".
#pragma once

#include <string>

class PasswordHash {
public:
    // As many iterations as current guidance asks for while one check stays near 100 ms on our machines.
    static constexpr int DEFAULT_ITERATIONS = 310000;
    // A stored count above this is not one we wrote; refusing it keeps a damaged record from stalling a
    // check.
    static constexpr int MAX_ITERATIONS = 10000000;
    static constexpr int SALT_BYTES = 16;
    static constexpr int HASH_BYTES = 32;

    // The stored form of a password; the empty password stays the empty text. Throws std::runtime_error when
    // the system cannot give random salt or compute the hash.
    static std::string make(const std::string& password);
    // Whether the password matches a stored form made by make(); the empty stored text matches only the empty
    // password, and a text that is not a well-formed hash matches nothing.
    static bool verify(const std::string& stored, const std::string& password);
    static bool isHash(const std::string& stored);

    // Tests lower the count to stay fast; stored hashes keep the count they were made with.
    static void setIterations(int iterations);
    static int iterations();
};
