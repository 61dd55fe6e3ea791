// The command line: options, their errors and the default data directory.
#include "program/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using vx::CommandLine;

// Feeds argument lists to CommandLine::parse and checks which part of the result is filled:
// options on success, help for --help, or an error text. An option such as --size takes its value
// from the next argument, and --billing packs a mode and an error number into one value. The
// default data directory is worked out by a separate function from two environment values passed
// in as arguments, so the tests need not touch the real environment.
TEST(CommandLine, ReadsEveryOption) {
    auto result =
        CommandLine::parse({"--data-dir", "/tmp/vx", "--size", "800x600", "--fullscreen",
                            "--from-notification", "--billing", "fail:7", "--offscreen", "run.txt"});
    // Stops the test here on a parse error, as the next line dereferences the options.
    ASSERT_TRUE(result.options) << result.error;
    const AppOptions& o = *result.options;
    EXPECT_EQ(o.dataDir, "/tmp/vx");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.fromNotification);
    EXPECT_EQ(o.billing, BillingMode::Fail);
    EXPECT_EQ(o.billingError, 7);
    EXPECT_EQ(o.offscreenScript, "run.txt");
    EXPECT_TRUE(o.offscreen());
}

TEST(CommandLine, DefaultsToALandscapeWindowWithSandboxBilling) {
    auto result = CommandLine::parse({});
    ASSERT_TRUE(result.options);
    EXPECT_EQ(result.options->width, 1280);
    EXPECT_EQ(result.options->height, 720);
    EXPECT_FALSE(result.options->fullscreen);
    EXPECT_EQ(result.options->billing, BillingMode::Sandbox);
    // With no --data-dir the path stays empty; parse does not put the default directory in its
    // place.
    EXPECT_TRUE(result.options->dataDir.empty());
    EXPECT_FALSE(result.options->offscreen());
}

TEST(CommandLine, BillingModes) {
    struct Row {
        const char* arg;
        BillingMode mode;
        int error;
    } rows[] = {{"sandbox", BillingMode::Sandbox, 0},
                {"absent", BillingMode::Absent, 0},
                {"unsupported", BillingMode::Unsupported, 0},
                {"fail:-1005", BillingMode::Fail, -1005}};
    for (const Row& r : rows) {
        auto result = CommandLine::parse({"--billing", r.arg});
        ASSERT_TRUE(result.options) << r.arg << ": " << result.error;
        EXPECT_EQ(result.options->billing, r.mode) << r.arg;
        EXPECT_EQ(result.options->billingError, r.error) << r.arg;
    }
}

TEST(CommandLine, RejectsBadArguments) {
    // Each row breaks one rule: a value left out, a size with one or three parts, a zero or
    // oversized width, text where a number belongs, an unknown option or mode. The bare
    // "script.txt" fails because a script name counts only as the value of --offscreen.
    std::vector<std::vector<std::string>> rows = {
        {"--size"},
        {"--size", "800"},
        {"--size", "0x600"},
        {"--size", "800x600x2"},
        {"--size", "ax600"},
        {"--size", "99999x600"},
        {"--billing"},
        {"--billing", "free"},
        {"--billing", "fail:"},
        {"--billing", "fail:x"},
        {"--data-dir"},
        {"--offscreen"},
        {"--window"},
        {"script.txt"},
    };
    for (const auto& args : rows) {
        auto result = CommandLine::parse(args);
        // The arguments joined into one string, so that a failure message tells which row broke.
        std::string joined;
        for (const auto& a : args) {
            joined += a + " ";
        }
        // A rejected line gives no partly filled options, and it is not mistaken for a request for
        // help.
        EXPECT_FALSE(result.options) << joined;
        EXPECT_FALSE(result.help) << joined;
        EXPECT_FALSE(result.error.empty()) << joined;
    }
    EXPECT_TRUE(CommandLine::parse({"--help"}).help);
}

TEST(CommandLine, DataDirFollowsXdgThenHome) {
    EXPECT_EQ(CommandLine::defaultDataDir("/x/data", "/home/u"), std::filesystem::path("/x/data/vantorix"));
    EXPECT_EQ(CommandLine::defaultDataDir(nullptr, "/home/u"),
              std::filesystem::path("/home/u/.local/share/vantorix"));
    // An empty first value counts as unset, so the home directory is used just as with a null one.
    EXPECT_EQ(CommandLine::defaultDataDir("", "/home/u"),
              std::filesystem::path("/home/u/.local/share/vantorix"));
    EXPECT_EQ(CommandLine::defaultDataDir("relative", "/home/u"),
              std::filesystem::path("/home/u/.local/share/vantorix"))
        << "a relative XDG_DATA_HOME is ignored";
    // With neither value there is no directory to offer, and the result is empty instead of a
    // guessed path.
    EXPECT_FALSE(CommandLine::defaultDataDir(nullptr, nullptr));
}

} // namespace
