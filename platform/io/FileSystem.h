#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// File access for game code. Paths are plain strings built by concatenation; "\" counts as "/".
// Two roots: the persistent data folder (player files, preferences) and the read-only data folder
// (bundled data). Each is set by command-line option or environment (KRANIX_PERSISTENT_DIR,
// KRANIX_DATA_DIR), else defaults to $XDG_DATA_HOME/kranix (or ~/.local/share/kranix) and the
// data folder found from the running binary (findDataPath).
class FileSystem {
public:
    static const std::string& persistentDataPath();
    static const std::string& dataPath();
    static void setPersistentDataPath(std::string path); // creates the folder
    static void setDataPath(std::string path);
    // The read-only data folder when no option sets one, for the binary at the absolute path
    // `executable`: namedDir when given (KRANIX_DATA_DIR), else the installed folder
    // (installedDataFromBinary() from the binary's folder), else data/ beside the binary (the build
    // tree), else "data" in the working folder. Folders that are missing are passed over, except
    // namedDir: a named folder that is missing must show as such.
    static std::string findDataPath(std::string_view namedDir, std::string_view executable);
    // Fixed by the build: "../share/kranix" for bin/kranix under the same prefix.
    static std::string_view installedDataFromBinary();

    // "\" replaced by "/", repeated separators folded.
    static std::string normalize(std::string_view path);

    static bool fileExists(std::string_view path);
    static bool directoryExists(std::string_view path);
    // Creates every missing folder on the way; true when the folder exists afterwards.
    static bool createDirectory(std::string_view path);
    static bool deleteFile(std::string_view path);
    static bool deleteDirectory(std::string_view path, bool recursive);
    // Full paths, sorted by name; files only or folders only; empty when the folder is missing.
    static std::vector<std::string> listFiles(std::string_view dir);
    static std::vector<std::string> listDirectories(std::string_view dir);
    static std::string fileName(std::string_view path);                 // "a/b.txt" -> "b.txt"
    static std::string fileNameWithoutExtension(std::string_view path); // "a/b.txt" -> "b"

    // What a read found. A file that is there but cannot be read (a folder, a FIFO or device, an I/O
    // error) is not the same as no file: callers must not treat it as damaged or save over it.
    enum class ReadStatus { Read, Missing, Unreadable };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string error; // why, unless read
        bool ok() const { return status == ReadStatus::Read; }
    };
    // Never blocks on a FIFO or device: only regular files are read. The output is untouched
    // unless the file was read whole.
    static ReadResult readBytes(std::string_view path, std::vector<uint8_t>& out);
    static ReadResult readText(std::string_view path, std::string& out);
    static bool readAllBytes(std::string_view path, std::vector<uint8_t>& out);
    static bool readAllText(std::string_view path, std::string& out);
    // Writes a temporary file beside the target and renames it over the target, so a failed write
    // leaves the previous file whole. Creates missing folders. False (logged) on failure.
    static bool writeAllBytes(std::string_view path, const std::vector<uint8_t>& bytes);
    static bool writeAllText(std::string_view path, std::string_view text);
    // A write also removes the temporary files earlier processes, now dead, left in the same folder
    // when killed between writing and renaming. True for a name of that form: "<name>.tmp-<pid>-<n>".
    static bool isTemporaryName(std::string_view fileName);

    // Renames path to the first free name of path + suffix, path + suffix + "-2", ... up to
    // maxAsideCopies, never over an existing entry: an earlier copy is never lost.
    static constexpr int maxAsideCopies = 100;
    struct MovedAside {
        std::string path;  // the new name, when moved
        std::string error; // why not, else empty
        bool ok() const { return error.empty(); }
    };
    static MovedAside moveAside(std::string_view path, std::string_view suffix);

    // Characters a file name may not hold on this platform ('\0', '/', and '\' since it separates).
    static std::string_view invalidFileNameChars();
};

// Whole-file read "by request", completed at once.
struct FileRequest {
    std::string path;
    bool success = false;
    std::vector<uint8_t> bytes;
    std::string error;

    static FileRequest get(std::string_view path);
    std::string text() const { return {bytes.begin(), bytes.end()}; }
};

} // namespace kx
