// The stored form of a password hash: what verifies, and which stored texts are refused.
#include "terminal/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Makes hashes, alters their stored text and checks what still verifies. The stored form is four
// parts joined by "$": the scheme name, the iteration count, the salt in hex and the hash in hex.
// The count for new hashes is static state, so the fixture lowers it for speed and restores it
// after each test.
class PasswordHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        _iterations = PasswordHash::iterations();
        PasswordHash::setIterations(1000);
    }
    void TearDown() override { PasswordHash::setIterations(_iterations); }

private:
    int _iterations = 0;
};

TEST_F(PasswordHashTest, EachHashHasItsOwnSalt) {
    std::string first = PasswordHash::make("Secret12");
    std::string second = PasswordHash::make("Secret12");
    EXPECT_NE(first, second);
    EXPECT_TRUE(PasswordHash::verify(first, "Secret12"));
    EXPECT_TRUE(PasswordHash::verify(second, "Secret12"));
    EXPECT_FALSE(PasswordHash::verify(first, "Secret13"));
}

TEST_F(PasswordHashTest, HashKeepsTheIterationCountItWasMadeWith) {
    std::string stored = PasswordHash::make("Secret12");
    PasswordHash::setIterations(1500);
    // Verifying takes the count from the stored text: this hash was made at 1000 and still matches
    // while new ones use 1500.
    EXPECT_TRUE(PasswordHash::verify(stored, "Secret12"));
    EXPECT_EQ(PasswordHash::make("Secret12").rfind("pbkdf2$1500$", 0), 0u);
}

TEST_F(PasswordHashTest, StoredFormIsPbkdf2HmacSha256) {
    // Computed apart from this code: PBKDF2-HMAC-SHA256 of "Secret12", salt bytes 0 to 15, 2 iterations.
    const std::string stored = "pbkdf2$2$000102030405060708090a0b0c0d0e0f$"
                               "7b2b563b0980da0e08000f8bf06ee6b71cae9183f1f1a7d04ace67578b7ea40c";
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::verify(stored, "Secret12"));
    EXPECT_FALSE(PasswordHash::verify(stored, "Secret1"));
    // The first eight characters are "pbkdf2$2", so only the count changes, from 2 to 3, and the
    // same salt and hash no longer match.
    EXPECT_FALSE(PasswordHash::verify("pbkdf2$3" + stored.substr(8), "Secret12"));
}

TEST_F(PasswordHashTest, MalformedStoredFormsMatchNothing) {
    std::string good = PasswordHash::make("Secret12");
    // The prefix "pbkdf2$" fills positions 0 to 6, so a search from 7 finds the separator after
    // the count; the 32 hex digits behind it are the 16-byte salt.
    std::string salt = good.substr(good.find('$', 7) + 1, 32);
    std::string hash = good.substr(good.rfind('$') + 1);
    const std::string forms[] = {
        "Secret12",
        "pbkdf2$$" + salt + "$" + hash,
        "pbkdf2$0$" + salt + "$" + hash,
        "pbkdf2$-5$" + salt + "$" + hash,
        "pbkdf2$10000001$" + salt + "$" + hash,
        "pbkdf2$99999999999999999999$" + salt + "$" + hash,
        "pbkdf2$1000$" + salt.substr(2) + "$" + hash,
        "pbkdf2$1000$" + salt + "$" + hash.substr(2),
        "pbkdf2$1000$" + salt + "$" + hash + "$",
        "pbkdf2$1000$" + salt + "$" + hash.substr(0, 62) + "zz",
        "pbkdf2$1000$" + salt + hash,
        "PBKDF2$1000$" + salt + "$" + hash,
    };
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        EXPECT_FALSE(PasswordHash::isHash(form));
        EXPECT_FALSE(PasswordHash::verify(form, "Secret12"));
    }
}

TEST_F(PasswordHashTest, EmptyPasswordIsTheEmptyText) {
    EXPECT_EQ(PasswordHash::make(""), "");
    // An empty password is kept as empty text instead of a hash, and that text matches the empty
    // password alone.
    EXPECT_TRUE(PasswordHash::verify("", ""));
    EXPECT_FALSE(PasswordHash::verify("", "Secret12"));
    EXPECT_FALSE(PasswordHash::verify(PasswordHash::make("Secret12"), ""));
}

} // namespace
