/*
 * Tests the file layer against a real disk: path text, data folders, listings, reads, whole-file
 * writes, moving files aside and clearing leftover temporaries. Tests that touch the disk run in a
 * fresh temporary folder, with put() preparing files, read() checking contents and namesIn()
 * showing what is left in a folder. The rule checked most is that a failed call reports it and
 * leaves output variables and existing files as they were. The file size limit, its signal handler
 * and the alarm belong to the whole process, so guard objects set them and undo them.
 */
#include "platform/io/FileSystem.h"

#include "platform/base/Log.h"
#include "tests/platform/io/NoHang.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kx {
namespace {

namespace fs = std::filesystem;

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place with a unique suffix, so it needs this writable
        // string, which then holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "kx-fs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Writes with the standard library and not with FileSystem, so the prepared files don't depend
    // on the code being tested. The stream is a temporary, so the file is closed when the
    // statement ends.
    void put(const std::string& relative, const std::string& text) {
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        std::ofstream(root + "/" + relative, std::ios::binary) << text;
    }
    // A failed read is recorded against the file's name and the test carries on.
    std::string read(const std::string& relative) {
        std::string text;
        EXPECT_TRUE(FileSystem::readAllText(root + "/" + relative, text)) << relative;
        return text;
    }
    // Anything a write left behind, e.g. a temporary file.
    std::vector<std::string> namesIn(const std::string& relative) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root + "/" + relative))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
};

TEST(FileSystemPaths, NormalizeFoldsSeparators) {
    // Any run of slashes and backslashes becomes one slash, also at the start: "a\\/\\b/" gives
    // "a/b/". A trailing separator is folded but kept.
    const std::pair<const char*, const char*> cases[] = {
        {"a\\b\\c", "a/b/c"},
        {"a//b///c", "a/b/c"},
        {"//a", "/a"},
        {"\\\\a\\\\b", "/a/b"},
        {"a\\/\\b/", "a/b/"},
        {"", ""},
        {"/", "/"},
        {"C:\\Maps\\x", "C:/Maps/x"},
        {"plain.txt", "plain.txt"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FileSystem::normalize(in), out) << in;
}

TEST(FileSystemPaths, FileNameParts) {
    struct Case {
        const char* path;
        const char* name;
        const char* stem;
    };
    // Only the last dot of the last path part starts an extension, so "a\\b.c.txt" has the stem
    // "b.c" and the dot in "dir.d/file" is ignored. A dot that begins the name doesn't count
    // either: ".config" is its own stem. A path ending in a separator has no name at all.
    const Case cases[] = {
        {"a\\b.c.txt", "b.c.txt", "b.c"},
        {"a/b.txt", "b.txt", "b"},
        {"b", "b", "b"},
        {"dir.d/file", "file", "file"},
        {"dir/", "", ""},
        {".config", ".config", ".config"},
        {"x/.cfg.json", ".cfg.json", ".cfg"},
        {"trailing.", "trailing.", "trailing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSystem::fileName(c.path), c.name) << c.path;
        EXPECT_EQ(FileSystem::fileNameWithoutExtension(c.path), c.stem) << c.path;
    }
}

TEST(FileSystemPaths, InvalidFileNameCharsIncludeNul) {
    // The explicit length is needed: built from the pointer alone, the view would stop at the
    // leading NUL and be empty.
    EXPECT_EQ(FileSystem::invalidFileNameChars(), std::string_view("\0/\\", 3));
}

TEST_F(FileSystemTest, RootsAreNormalizedWithoutTrailingSlash) {
    FileSystem::setPersistentDataPath(root + "\\Saves\\\\Player//");
    EXPECT_EQ(FileSystem::persistentDataPath(), root + "/Saves/Player");
    // Setting the persistent path also creates the folder, since nothing else here has made it.
    EXPECT_TRUE(FileSystem::directoryExists(FileSystem::persistentDataPath()));

    // The data path outlives this test, so the old value is put back for the tests that follow.
    const std::string previousData = FileSystem::dataPath();
    FileSystem::setDataPath(root + "/bundled/");
    EXPECT_EQ(FileSystem::dataPath(), root + "/bundled");
    FileSystem::setDataPath(previousData);
}

TEST_F(FileSystemTest, DataPathIsTheNamedFolderElseTheOneFoundFromTheBinary) {
    const std::string tree = root + "/tree";
    // lexically_normal resolves any ".." steps as text, so the expected path can be worked out
    // before the folders exist.
    const std::string installed =
        (fs::path(tree) / "bin" / FileSystem::installedDataFromBinary()).lexically_normal().string();
    const std::string installedBinary = tree + "/bin/kranix";
    const std::string buildTreeBinary = tree + "/app/kranix";
    // The default values let a case name only the fields it uses. Designated initializers must
    // follow the order in which the fields are declared.
    struct Case {
        const char* what;
        std::vector<std::string> folders = {};
        std::string file = {}; // a plain file in a data folder's place
        std::string executable;
        std::string named = {};
        std::string found;
    };
    // The cases fix the order of the search: a named folder wins without being checked, then the
    // installed folder, then data/ beside the binary, and finally the relative path "data".
    const Case cases[] = {
        {.what = "named, even when missing",
         .folders = {installed},
         .executable = installedBinary,
         .named = tree + "/named",
         .found = tree + "/named"},
        {.what = "installed", .folders = {installed}, .executable = installedBinary, .found = installed},
        {.what = "installed before a data/ beside the binary",
         .folders = {installed, tree + "/bin/data"},
         .executable = installedBinary,
         .found = installed},
        {.what = "build tree",
         .folders = {tree + "/app/data"},
         .executable = buildTreeBinary,
         .found = tree + "/app/data"},
        {.what = "a file is no data folder",
         .file = tree + "/app/data",
         .executable = buildTreeBinary,
         .found = "data"},
        {.what = "nothing beside the binary", .executable = buildTreeBinary, .found = "data"},
        {.what = "binary unknown", .folders = {installed}, .executable = "", .found = "data"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case made, so its folders can't be found by this one.
        fs::remove_all(tree);
        for (const std::string& folder : c.folders)
            fs::create_directories(folder);
        // The binary is there, as it is when it runs.
        for (const std::string& file : {c.file, c.executable}) {
            // Most cases have no plain file, and the last one has no executable.
            if (file.empty())
                continue;
            fs::create_directories(fs::path(file).parent_path());
            std::ofstream(file) << "x";
        }
        EXPECT_EQ(FileSystem::findDataPath(c.named, c.executable), c.found) << c.what;
    }
}

TEST_F(FileSystemTest, BackslashPathsReachTheSameFiles) {
    FileSystem::setPersistentDataPath(root);
    const std::string mapPath = FileSystem::persistentDataPath() + "\\User Maps\\\\arena.map";
    ASSERT_TRUE(FileSystem::writeAllText(mapPath, "walls"));

    // A backslash is an ordinary character in a POSIX file name. Without normalizing, the write
    // would have made a file with backslashes in its name and not one inside the folder "User
    // Maps".
    EXPECT_EQ(read("User Maps/arena.map"), "walls");
    EXPECT_TRUE(FileSystem::fileExists(mapPath));
    EXPECT_TRUE(FileSystem::directoryExists(root + "\\User Maps\\"));
    // Listed paths come back normalized, with one slash between folder and name although the
    // argument ended in a backslash.
    EXPECT_EQ(FileSystem::listFiles(root + "\\User Maps\\"),
              std::vector<std::string>{root + "/User Maps/arena.map"});
    EXPECT_TRUE(FileSystem::deleteFile(mapPath));
    EXPECT_FALSE(fs::exists(root + "/User Maps/arena.map"));
}

TEST_F(FileSystemTest, ExistsTellsFilesFromFolders) {
    put("f.txt", "x");
    fs::create_directory(root + "/d");
    EXPECT_TRUE(FileSystem::fileExists(root + "/f.txt"));
    EXPECT_FALSE(FileSystem::fileExists(root + "/d"));
    EXPECT_FALSE(FileSystem::fileExists(root + "/missing"));
    EXPECT_TRUE(FileSystem::directoryExists(root + "/d"));
    EXPECT_FALSE(FileSystem::directoryExists(root + "/f.txt"));
    EXPECT_FALSE(FileSystem::directoryExists(root + "/missing"));
}

TEST_F(FileSystemTest, ListingsAreSortedBytewiseAndSplitByKind) {
    // In byte order "B" (0x42) comes before "_" (0x5f), which comes before "a" (0x61). The UTF-8
    // name starts with 0xc3 and so sorts after the ASCII ones.
    for (const char* name : {"b.txt", "a.txt", "B.txt", "_x", "\xc3\xa9.txt"})
        put(name, "x");
    for (const char* name : {"c", "A"})
        fs::create_directory(root + "/" + name);
    // Links are listed by what they point to: one among the files, one among the folders, and the
    // broken one in neither list.
    fs::create_symlink(root + "/a.txt", root + "/linkToFile");
    fs::create_directory_symlink(root + "/c", root + "/linkToDir");
    fs::create_symlink(root + "/nowhere", root + "/broken");

    auto under = [&](std::vector<std::string> names) {
        for (std::string& n : names)
            n = root + "/" + n;
        return names;
    };
    EXPECT_EQ(FileSystem::listFiles(root),
              under({"B.txt", "_x", "a.txt", "b.txt", "linkToFile", "\xc3\xa9.txt"}));
    EXPECT_EQ(FileSystem::listDirectories(root + "//"), under({"A", "c", "linkToDir"}));

    // A missing folder, a path that is a file and an empty folder all give an empty list, so a
    // caller can't tell them apart from the result.
    EXPECT_TRUE(FileSystem::listFiles(root + "/missing").empty());
    EXPECT_TRUE(FileSystem::listDirectories(root + "/a.txt").empty());
    EXPECT_TRUE(FileSystem::listFiles(root + "/A").empty());
}

TEST_F(FileSystemTest, CreateDirectoryMakesParents) {
    EXPECT_TRUE(FileSystem::createDirectory(root + "\\a\\b\\c"));
    EXPECT_TRUE(fs::is_directory(root + "/a/b/c"));
    // The call succeeds when the folder exists afterwards, whether or not it had to be made. A
    // plain file in the way is a failure and stays untouched.
    EXPECT_TRUE(FileSystem::createDirectory(root + "/a/b/c")) << "already there counts";

    put("file", "x");
    EXPECT_FALSE(FileSystem::createDirectory(root + "/file"));
    EXPECT_FALSE(FileSystem::createDirectory(root + "/file/sub"));
    EXPECT_EQ(read("file"), "x");
}

TEST_F(FileSystemTest, DeleteFileOnlyRemovesFiles) {
    put("f", "x");
    fs::create_directory(root + "/d");
    EXPECT_TRUE(FileSystem::deleteFile(root + "/f"));
    EXPECT_FALSE(fs::exists(root + "/f"));
    EXPECT_FALSE(FileSystem::deleteFile(root + "/f"));
    // The kind has to be checked first: std::filesystem::remove alone would also delete an empty
    // folder like this one.
    EXPECT_FALSE(FileSystem::deleteFile(root + "/d"));
    EXPECT_TRUE(fs::is_directory(root + "/d"));
}

TEST_F(FileSystemTest, DeleteDirectoryRecursiveOrOnlyEmpty) {
    put("tree/sub/leaf.txt", "x");
    fs::create_directory(root + "/empty");
    put("file", "x");

    // Without the recursive flag a folder with contents is refused, and nothing inside it is lost.
    EXPECT_FALSE(FileSystem::deleteDirectory(root + "/tree", false));
    EXPECT_EQ(read("tree/sub/leaf.txt"), "x");
    EXPECT_TRUE(FileSystem::deleteDirectory(root + "/empty", false));
    EXPECT_FALSE(fs::exists(root + "/empty"));
    EXPECT_TRUE(FileSystem::deleteDirectory(root + "\\tree", true));
    EXPECT_FALSE(fs::exists(root + "/tree"));

    // std::filesystem::remove_all reports no error for a missing path and would delete a plain
    // file, so both cases need their own check to return false.
    EXPECT_FALSE(FileSystem::deleteDirectory(root + "/missing", true));
    EXPECT_FALSE(FileSystem::deleteDirectory(root + "/file", true));
    EXPECT_TRUE(fs::exists(root + "/file"));
}

TEST_F(FileSystemTest, ReadsFailForMissingFilesAndFolders) {
    fs::create_directory(root + "/d");
    // The outputs start with known contents, so a read that cleared or partly filled them before
    // failing would show at the end.
    std::string text = "kept";
    std::vector<uint8_t> bytes{1, 2};
    for (const std::string& path : {root + "/missing", root + "/d", root + "/missing/deeper"}) {
        EXPECT_FALSE(FileSystem::readAllText(path, text)) << path;
        EXPECT_FALSE(FileSystem::readAllBytes(path, bytes)) << path;
        const FileRequest request = FileRequest::get(path);
        EXPECT_FALSE(request.success) << path;
        EXPECT_FALSE(request.error.empty()) << path;
    }
    EXPECT_EQ(text, "kept") << "output untouched on failure";
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
}

TEST_F(FileSystemTest, WritesCreateFoldersAndRoundTripBytes) {
    // The zero bytes would expose code that stops at a NUL, and the line-ending bytes would expose
    // any text translation.
    const std::vector<uint8_t> bytes{0, 255, '\n', '\r', 0, 'x'};
    ASSERT_TRUE(FileSystem::writeAllBytes(root + "/new/deep/blob.bin", bytes));
    std::vector<uint8_t> back;
    ASSERT_TRUE(FileSystem::readAllBytes(root + "/new/deep/blob.bin", back));
    EXPECT_EQ(back, bytes);

    // Writing no bytes must still create the file.
    ASSERT_TRUE(FileSystem::writeAllText(root + "/empty.txt", ""));
    EXPECT_TRUE(FileSystem::fileExists(root + "/empty.txt"));
    EXPECT_EQ(read("empty.txt"), "");

    const FileRequest request = FileRequest::get(root + "\\new\\deep\\blob.bin");
    EXPECT_TRUE(request.success);
    EXPECT_EQ(request.bytes, bytes);
    // The request keeps the normalized path, not the text it was given.
    EXPECT_EQ(request.path, root + "/new/deep/blob.bin");
}

TEST_F(FileSystemTest, OverwriteReplacesWholeFileAndLeavesNoTemporary) {
    ASSERT_TRUE(FileSystem::writeAllText(root + "/save.txt", "a much longer first version"));
    // The second text is shorter on purpose: writing over the old file without truncating would
    // leave the tail of the first version.
    ASSERT_TRUE(FileSystem::writeAllText(root + "/save.txt", "short"));
    EXPECT_EQ(read("save.txt"), "short");
    EXPECT_EQ(namesIn(""), std::vector<std::string>{"save.txt"});
}

TEST_F(FileSystemTest, FailedWritesLogAndLeaveEverythingAsItWas) {
    put("dir/inside.txt", "inside");
    put("parent.txt", "parent");
    LogCapture log;

    // Each call fails for a different reason and logs one warning, which gives the 4 counted
    // below.
    EXPECT_FALSE(FileSystem::writeAllText(root + "/dir", "x")) << "target is a folder";
    EXPECT_FALSE(FileSystem::writeAllText(root + "/parent.txt/child.txt", "x")) << "parent is a file";
    EXPECT_FALSE(FileSystem::writeAllText(root + "/parent.txt/a/b.txt", "x")) << "ancestor is a file";
    EXPECT_FALSE(FileSystem::writeAllText(root + "/dir/", "x")) << "no file name";

    EXPECT_EQ(log.count(LogLevel::Warning), 4);
    EXPECT_EQ(read("dir/inside.txt"), "inside");
    EXPECT_EQ(read("parent.txt"), "parent");
    // Neither a temporary file nor a partly made folder may remain after the failures.
    EXPECT_EQ(namesIn(""), (std::vector<std::string>{"dir", "parent.txt"}));
    EXPECT_EQ(namesIn("dir"), std::vector<std::string>{"inside.txt"});
}

// A size limit makes the write fail halfway through, even when running as root.
class FileSizeLimit {
public:
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. It is ignored
    // before the limit drops, so the write returns an error instead. Only the soft limit is
    // lowered, because an unprivileged process can raise that again.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse order, so the signal stays ignored until the old limit is back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }
    // A copy's destructor would lift the limit while the original was still meant to hold it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

TEST_F(FileSystemTest, WriteFailingMidwayKeepsThePreviousFile) {
    put("save.txt", "previous");
    // 256 KiB against a limit of 64 KiB: the write can start but can't finish.
    const std::string big(256 * 1024, 'z');
    LogCapture log;
    // Starts as true, so the check below passes only if the write really returned false. The inner
    // block lifts the limit before the checks run.
    bool written = true;
    {
        FileSizeLimit limit(64 * 1024);
        written = FileSystem::writeAllText(root + "/save.txt", big);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(read("save.txt"), "previous");
    EXPECT_EQ(namesIn(""), std::vector<std::string>{"save.txt"});
}

// Compares the four ways of reading on the same paths: they must agree on success, and the two
// that return a status must give the same one.
TEST_F(FileSystemTest, ReadsTellMissingFromUnreadableAndNeverBlock) {
    put("file", "text");
    fs::create_directory(root + "/folder");
    ASSERT_TRUE(test::makeFifo(root + "/fifo"));
    fs::create_symlink(root + "/fifo", root + "/linkToFifo");
    fs::create_symlink(root + "/nowhere", root + "/broken");
    using Status = FileSystem::ReadStatus;
    struct Case {
        std::string path;
        Status status;
    };
    // Missing covers every path that leads to nothing, including one below a plain file and a link
    // with no target. Something that exists but is not a regular file is Unreadable; /dev/null is
    // too, although reading it would simply give no bytes.
    const Case cases[] = {
        {.path = root + "/file", .status = Status::Read},
        {.path = root + "/missing", .status = Status::Missing},
        {.path = root + "/missing/deeper", .status = Status::Missing},
        {.path = root + "/file/child", .status = Status::Missing},
        {.path = root + "/broken", .status = Status::Missing},
        {.path = root + "/folder", .status = Status::Unreadable},
        {.path = root + "/fifo", .status = Status::Unreadable},
        {.path = root + "/linkToFifo", .status = Status::Unreadable},
        {.path = "/dev/null", .status = Status::Unreadable},
    };
    // Opening the FIFO in the ordinary way would block for good. The guard lives to the end of the
    // test, so it also covers the last read after the loop.
    test::NoHang guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "kept";
        std::vector<uint8_t> bytes{1, 2};
        const FileSystem::ReadResult asText = FileSystem::readText(c.path, text);
        EXPECT_EQ(asText.status, c.status);
        EXPECT_EQ(FileSystem::readBytes(c.path, bytes).status, c.status);
        EXPECT_EQ(FileSystem::readAllText(c.path, text), c.status == Status::Read);
        EXPECT_EQ(FileRequest::get(c.path).success, c.status == Status::Read);
        if (c.status == Status::Read)
            continue;
        EXPECT_FALSE(asText.error.empty());
        // The request's message may say more, but it must contain the reason that readText gave.
        EXPECT_NE(FileRequest::get(c.path).error.find(asText.error), std::string::npos);
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
    }
    std::string text;
    EXPECT_EQ(FileSystem::readText(root + "/fifo", text).error, "not a regular file");
}

TEST_F(FileSystemTest, MoveAsideTakesTheFirstFreeNameAndNeverReplacesACopy) {
    // The folder occupies the third name, so "one" goes to f.bad, "two" to f.bad-2 and "three"
    // skips to f.bad-4.
    fs::create_directory(root + "/f.bad-3"); // taken by something else
    for (const char* version : {"one", "two", "three"}) {
        put("f", version);
        const FileSystem::MovedAside moved = FileSystem::moveAside(root + "/f", ".bad");
        EXPECT_TRUE(moved.ok()) << moved.error;
    }
    EXPECT_EQ(read("f.bad"), "one");
    EXPECT_EQ(read("f.bad-2"), "two");
    EXPECT_EQ(read("f.bad-4"), "three");
    EXPECT_TRUE(fs::is_directory(root + "/f.bad-3"));
    EXPECT_FALSE(fs::exists(root + "/f"));

    // The last move took f away, so there is nothing to move: the result is not ok and names no
    // path.
    const FileSystem::MovedAside missing = FileSystem::moveAside(root + "/f", ".bad");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.path.empty());
}

TEST_F(FileSystemTest, MoveAsideGivesUpWhenEveryNameIsTaken) {
    put("f.bad", "copy 1");
    // The first copy carries no number, so counting starts at 2 and the loop and the line above
    // fill maxAsideCopies names in all.
    for (int n = 2; n <= FileSystem::maxAsideCopies; ++n)
        put("f.bad-" + std::to_string(n), "copy " + std::to_string(n));
    put("f", "current");
    const FileSystem::MovedAside moved = FileSystem::moveAside(root + "/f", ".bad");
    EXPECT_FALSE(moved.ok());
    // Giving up leaves the file under its own name and overwrites no older copy.
    EXPECT_EQ(read("f"), "current");
    EXPECT_EQ(read("f.bad"), "copy 1");
    EXPECT_EQ(read("f.bad-" + std::to_string(FileSystem::maxAsideCopies)),
              "copy " + std::to_string(FileSystem::maxAsideCopies));
}

TEST(FileSystemTemporaries, OnlyOurOwnNamingCounts) {
    // A name counts when it has a target name, then ".tmp-", a process id, a dash and a counter,
    // with nothing after. Both numbers must be plain decimals without leading zeros, so counter 0
    // passes but 01 does not; the id can't be zero, signed or as large as 99999999999. The target
    // may itself look like a temporary, as in "a.tmp-1-2.tmp-3-4".
    const std::pair<const char*, bool> cases[] = {
        {"save.txt.tmp-123-0", true},   {"save.tmp-1-99", true},      {"a.tmp-1-2.tmp-3-4", true},
        {".tmp-123-0", false},          {"save.txt.tmp-123-", false}, {"save.txt.tmp--0", false},
        {"save.txt.tmp-12a-0", false},  {"save.txt.tmp-123", false},  {"save.txt.tmp-0123-0", false},
        {"save.txt.tmp-123-01", false}, {"save.txt.tmp-0-0", false},  {"save.txt.tmp-123-0.bak", false},
        {"save.txt.tmp-+1-0", false},   {"save.txt", false},          {"save.txt.tmp-99999999999-0", false},
    };
    for (const auto& [name, ours] : cases)
        EXPECT_EQ(FileSystem::isTemporaryName(name), ours) << name;
}

// A process that has ended and been reaped: its pid is not live.
pid_t deadPid() {
    const pid_t child = fork();
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child stays a zombie and its pid still counts as existing.
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(FileSystemTest, AWriteRemovesOnlyTemporariesLeftByDeadWriters) {
    const std::string dead = std::to_string(deadPid());
    const std::string self = std::to_string(getpid());
    // The second name belongs to another target: a write clears leftovers across its whole folder,
    // not just those of the file being written.
    const std::string stale[] = {"save.txt.tmp-" + dead + "-0", "other.map.tmp-" + dead + "-17"};
    const std::string kept[] = {
        "save.txt.tmp-" + self + "-3",     // this process may be writing it
        "save.txt.tmp-1-0",                // pid 1 is always live
        "save.txt.tmp-" + dead + "-0.bak", // not our naming
        "save.txt.tmp-" + dead,            // nor this
        ".tmp-" + dead + "-0",             // no target name
        "notes.txt",
    };
    for (const std::string& name : stale)
        put(name, "half written");
    for (const std::string& name : kept)
        put(name, "keep me");
    fs::create_directory(root + "/folder.tmp-" + dead + "-1"); // not a file we made
    // A leftover one folder down must survive, because the cleanup doesn't descend.
    put("sub/deep.tmp-" + dead + "-0", "another folder");

    ASSERT_TRUE(FileSystem::writeAllText(root + "/save.txt", "whole"));

    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    // Besides the kept names, the folder holds the directory with a temporary's name, the file
    // just written and the subfolder. Both stale names must be gone.
    expected.insert(expected.end(), {"folder.tmp-" + dead + "-1", "save.txt", "sub"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(""), expected);
    EXPECT_EQ(namesIn("sub"), std::vector<std::string>{"deep.tmp-" + dead + "-0"})
        << "only the folder written";
    for (const std::string& name : kept)
        EXPECT_EQ(read(name), "keep me");
}

} // namespace
} // namespace kx
