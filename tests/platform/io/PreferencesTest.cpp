/*
 * Checks the Preferences key-value store against real files on disk: values must come back
 * unchanged after a reload, keep their type, and a file that is damaged or cannot be read must not
 * be lost. The fixture gives every test its own empty folder and points FileSystem at it, so
 * filePath() resolves to prefs.json inside that folder. The store and the persistent path outlive
 * a single test, so reload() is what drops values left in memory. The tests make no explicit save
 * call: setters and deletes have to reach the disk by themselves, and a reload followed by reads
 * shows what was written.
 */
#include "platform/io/Preferences.h"

#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"
#include "tests/platform/io/NoHang.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <bit>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace kx {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X characters in place, so it needs the writable buffer from
    // pattern.data(). The path has to be set before reload(), otherwise the store could pick up
    // the previous folder's file.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kx-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        FileSystem::setPersistentDataPath(root);
        Preferences::reload();
    }
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        Preferences::reload();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of the
    // statement, so the file is complete before a test reloads it.
    void writePrefsFile(const std::string& text) {
        std::ofstream(root + "/prefs.json", std::ios::binary) << text;
    }
    // Uses EXPECT because the fatal ASSERT macros only work in functions that return void; after a
    // failed read the test goes on with whatever text holds.
    std::string readFile(const std::string& path) {
        std::string text;
        EXPECT_TRUE(FileSystem::readAllText(path, text)) << path;
        return text;
    }
    // Reloads from disk and checks the file parsed cleanly.
    void reloadExpectingNoWarning() {
        // The capture has to exist before the reload, or a warning logged while parsing would be
        // missed.
        LogCapture log;
        Preferences::reload();
        // This lookup makes sure the file has been read before the count, even if loading waits
        // for the first access.
        Preferences::hasKey("");
        EXPECT_EQ(log.count(LogLevel::Warning), 0) << readFile(Preferences::filePath());
    }

    std::string root;
};

TEST_F(PreferencesTest, ValuesSurviveReload) {
    const int ints[] = {0, -42, INT_MAX, INT_MIN};
    // Values that a text format easily loses: 0.1f and 1/3 need enough digits, -0.0f has a sign to
    // keep, and infinity has no JSON number. 16777217 is 2^24 + 1, which a float already rounds to
    // 16777216 before it is stored.
    const float floats[] = {0.1f,
                            1e-7f,
                            -0.0f,
                            1.0f / 3.0f,
                            16777217.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // The explicit length 10 carries the embedded zero byte; built from the bare literal, the
    // string would end after "nul". The last entry holds two-byte and four-byte UTF-8 sequences.
    const std::string strings[] = {"", "say \"hi\"\nthen \\leave\t", std::string("nul\0inside", 10),
                                   "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87 \xf0\x9f\xa4\x96"};
    for (int i = 0; i < std::ssize(ints); ++i)
        Preferences::setInt("int " + std::to_string(i), ints[i]);
    for (int i = 0; i < std::ssize(floats); ++i)
        Preferences::setFloat("float " + std::to_string(i), floats[i]);
    for (int i = 0; i < std::ssize(strings); ++i)
        Preferences::setString("string " + std::to_string(i), strings[i]);
    // NaN is kept out of the table because the check there compares bits, while here any NaN will
    // do.
    Preferences::setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // Keys need the same escaping as values: this one has quotes, a newline, backslashes and a
    // control byte.
    const std::string oddKey = "\"quoted\"\nkey\\with\\backslashes\x01";
    Preferences::setString(oddKey, "odd");

    reloadExpectingNoWarning();
    for (int i = 0; i < std::ssize(ints); ++i)
        EXPECT_EQ(Preferences::getInt("int " + std::to_string(i)), ints[i]);
    // Comparing bits tells -0.0f from 0.0f, which == treats as equal.
    for (int i = 0; i < std::ssize(floats); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(Preferences::getFloat("float " + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]))
            << floats[i];
    // The fallback matters for the empty string at index 0: without it, a lost key would also read
    // as "" and pass.
    for (int i = 0; i < std::ssize(strings); ++i)
        EXPECT_EQ(Preferences::getString("string " + std::to_string(i), "fallback"), strings[i]);
    EXPECT_TRUE(std::isnan(Preferences::getFloat("nan")));
    EXPECT_EQ(Preferences::getString(oddKey), "odd");
}

// Without a fallback argument the getters return 0, 0.0f and the empty string.
TEST_F(PreferencesTest, MissingKeysReadTheFallback) {
    EXPECT_FALSE(Preferences::hasKey("volume"));
    EXPECT_EQ(Preferences::getInt("volume"), 0);
    EXPECT_EQ(Preferences::getInt("volume", 7), 7);
    EXPECT_EQ(Preferences::getFloat("volume"), 0.0f);
    EXPECT_EQ(Preferences::getFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::getString("volume"), "");
    EXPECT_EQ(Preferences::getString("volume", "loud"), "loud");
    EXPECT_FALSE(fs::exists(Preferences::filePath())) << "reading alone writes nothing";
}

// The type belongs to the stored value: a getter of another type returns its fallback and converts
// nothing, while hasKey() ignores the type.
TEST_F(PreferencesTest, OtherTypeReadsFallbackAndSettingReplacesType) {
    Preferences::setInt("k", 5);
    EXPECT_EQ(Preferences::getFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(Preferences::getString("k", "x"), "x");
    EXPECT_TRUE(Preferences::hasKey("k"));

    // The text "5" would parse as a number, yet getInt() must still give the fallback 9 after the
    // reload.
    Preferences::setString("k", "5");
    reloadExpectingNoWarning();
    EXPECT_EQ(Preferences::getInt("k", 9), 9);
    EXPECT_EQ(Preferences::getString("k"), "5");

    Preferences::setFloat("k", 2.0f);
    reloadExpectingNoWarning();
    EXPECT_EQ(Preferences::getInt("k", 9), 9) << "a whole float stays a float";
    EXPECT_EQ(Preferences::getFloat("k"), 2.0f);
}

TEST_F(PreferencesTest, DeletesArePersisted) {
    Preferences::setInt("a", 1);
    Preferences::setInt("b", 2);
    Preferences::deleteKey("a");
    // Deleting an unknown key must leave the other entries alone.
    Preferences::deleteKey("never there");
    reloadExpectingNoWarning();
    EXPECT_FALSE(Preferences::hasKey("a"));
    EXPECT_EQ(Preferences::getInt("b"), 2);

    // Clearing the store writes an empty one; it does not remove the file.
    Preferences::deleteAll();
    reloadExpectingNoWarning();
    EXPECT_FALSE(Preferences::hasKey("b"));
    EXPECT_TRUE(fs::exists(Preferences::filePath()));
}

TEST_F(PreferencesTest, ReadsHandWrittenFile) {
    writePrefsFile(R"({"level": {"t": "int", "v": 3}, "volume": {"t": "float", "v": 1},
                      "name": {"t": "string", "v": "Ann \u00e9"}})");
    reloadExpectingNoWarning();
    EXPECT_EQ(Preferences::getInt("level"), 3);
    EXPECT_EQ(Preferences::getFloat("volume"), 1.0f);
    EXPECT_EQ(Preferences::getString("name"), "Ann \xc3\xa9");
}

TEST_F(PreferencesTest, FollowsThePersistentFolderAfterReload) {
    Preferences::setInt("here", 1);
    FileSystem::setPersistentDataPath(root + "/other");
    Preferences::reload();
    EXPECT_FALSE(Preferences::hasKey("here"));
    // Saved while the path points at the other folder, so it must not show up in the first file,
    // whose "here" must also survive.
    Preferences::setInt("there", 2);

    FileSystem::setPersistentDataPath(root);
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("here"), 1);
    EXPECT_FALSE(Preferences::hasKey("there"));
}

TEST_F(PreferencesTest, DamagedFileGivesEmptyStoreAndIsKeptAside) {
    // Covers broken JSON, a wrong root or entry shape, a missing value and values that do not fit
    // their tag. 3000000000 is above INT_MAX (2147483647) and 1e300 is above the largest float,
    // about 3.4e38. In the last row "ok" is valid by itself, but one bad entry rejects the whole
    // file.
    const std::string damaged[] = {
        "",
        "not json at all",
        R"({"a": {"t": "int", "v": 1)",
        R"([1, 2, 3])",
        R"({"a": 5})",
        R"({"a": {"t": "int"}})",
        R"({"a": {"t": "int", "v": "1"}})",
        R"({"a": {"t": "int", "v": 1.5}})",
        R"({"a": {"t": "int", "v": 3000000000}})",
        R"({"a": {"t": "float", "v": 1e300}})",
        R"({"a": {"t": "bool", "v": true}})",
        R"({"ok": {"t": "int", "v": 1}, "a": {"t": "string", "v": 2}})",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        // Frees the plain .bad name for this round; with the old copy in place the new one would
        // get a numbered name.
        fs::remove(Preferences::filePath() + ".bad");
        writePrefsFile(text);
        LogCapture log;
        Preferences::reload();
        EXPECT_FALSE(Preferences::hasKey("a"));
        EXPECT_FALSE(Preferences::hasKey("ok"));
        EXPECT_EQ(Preferences::getInt("a", -1), -1);
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.contains("prefs.json"));
        EXPECT_EQ(readFile(Preferences::filePath() + ".bad"), text);

        // The damaged file has been moved away, so this save creates a new prefs.json and adds no
        // second warning.
        Preferences::setInt("fresh", 4);
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        reloadExpectingNoWarning();
        EXPECT_EQ(Preferences::getInt("fresh"), 4);
        EXPECT_EQ(readFile(Preferences::filePath() + ".bad"), text) << "the next save must not touch it";
    }
}

TEST_F(PreferencesTest, SavesLeaveOnlyWholeFiles) {
    // Every setter saves a longer file, up to 1900 characters for "name 19". The delete afterwards
    // makes it shorter, so a leftover tail of the longer text would break the parse on reload.
    for (int i = 0; i < 20; ++i) {
        Preferences::setInt("count", i);
        Preferences::setString("name " + std::to_string(i), std::string(static_cast<size_t>(i) * 100, 'x'));
    }
    Preferences::deleteKey("name 3");
    reloadExpectingNoWarning();
    EXPECT_EQ(Preferences::getInt("count"), 19);
    EXPECT_EQ(Preferences::getString("name 19").size(), 1900u);
    EXPECT_FALSE(Preferences::hasKey("name 3"));
    // Also shows that no temporary file from any save is left in the folder.
    EXPECT_EQ(FileSystem::listFiles(root), std::vector<std::string>{root + "/prefs.json"});
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAndNeverSavedOver) {
    test::NoHang guard;
    for (const test::Unreadable& u : test::unreadables) {
        SCOPED_TRACE(u.what);
        ASSERT_TRUE(u.make(Preferences::filePath()));
        LogCapture log;
        Preferences::reload();
        EXPECT_FALSE(Preferences::hasKey("a"));
        // Several changes in a row, each of which would normally save; together they must add no
        // further message to the one from loading.
        Preferences::setInt("a", 7);
        Preferences::setString("b", "in memory");
        Preferences::deleteKey("a");
        Preferences::setInt("a", 8);
        EXPECT_EQ(Preferences::getInt("a"), 8) << "the run goes on with the values in memory";
        EXPECT_EQ(Preferences::getString("b"), "in memory");
        // Adding both levels accepts a warning or an error, but only one message in total.
        EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 1) << "warned once";
        EXPECT_TRUE(log.contains("prefs.json"));
        EXPECT_TRUE(u.stillThere(Preferences::filePath()));
        EXPECT_EQ(FileSystem::listFiles(root), std::vector<std::string>{}) << "no copy, no temporary";

        // Once it is gone, the next run saves again.
        fs::remove(Preferences::filePath());
        Preferences::reload();
        Preferences::setInt("a", 9);
        reloadExpectingNoWarning();
        EXPECT_EQ(Preferences::getInt("a"), 9);
        // Clears the path so that the next kind of unreadable file can be made there.
        fs::remove(Preferences::filePath());
    }
}

TEST_F(PreferencesTest, EachDamagedFileKeepsItsOwnCopy) {
    const std::string versions[] = {"first damage", "second damage", "third damage"};
    for (const std::string& text : versions) {
        writePrefsFile(text);
        Preferences::reload();
        // Saves a good prefs.json after the damaged one was moved aside; the next round then
        // replaces it with new damage.
        Preferences::setInt("after", 1);
    }
    // The oldest copy keeps the plain name and later ones count up from 2, so no copy replaces an
    // earlier one.
    EXPECT_EQ(readFile(root + "/prefs.json.bad"), versions[0]);
    EXPECT_EQ(readFile(root + "/prefs.json.bad-2"), versions[1]);
    EXPECT_EQ(readFile(root + "/prefs.json.bad-3"), versions[2]);
}

TEST_F(PreferencesTest, ADamagedFileThatCannotBeKeptAsideIsNotSavedOver) {
    // Every name for a copy is taken, so moving the damaged file aside fails.
    fs::create_directory(root + "/prefs.json.bad");
    // The plain .bad name counts as the first copy, so the numbers run from 2 up to and including
    // maxAsideCopies.
    for (int n = 2; n <= FileSystem::maxAsideCopies; ++n)
        fs::create_directory(root + "/prefs.json.bad-" + std::to_string(n));
    writePrefsFile("damaged");
    LogCapture log;
    Preferences::reload();
    Preferences::setInt("a", 1);
    // Even clearing the store must not write, since that would destroy the only copy of the
    // damaged file.
    Preferences::deleteAll();
    Preferences::setInt("a", 2);
    EXPECT_EQ(Preferences::getInt("a"), 2);
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 1);
    EXPECT_EQ(readFile(Preferences::filePath()), "damaged");
    // The directories made above do not appear here, because listFiles() reports files only.
    EXPECT_EQ(FileSystem::listFiles(root), std::vector<std::string>{root + "/prefs.json"});
}

} // namespace
} // namespace kx
