#include "platform/io/FileSystem.h"

#include "platform/base/Log.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

// The build sets the installed data folder's path from the binary's folder; this is its default
// layout, for builds outside CMake.
#ifndef KRANIX_DATA_FROM_BINARY
#define KRANIX_DATA_FROM_BINARY "../share/kranix"
#endif

namespace kx {
namespace {

namespace fs = std::filesystem;

// The build tree keeps the data in this folder beside the binary.
constexpr const char* kBuildTreeData = "data";
// Relative to the working folder, when nothing better is found: running from the source folder.
constexpr const char* kWorkingFolderData = "data";

struct Roots {
    std::optional<std::string> persistent;
    std::optional<std::string> data;
};

Roots& roots() {
    static Roots r;
    return r;
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeDir() {
    if (std::string home = env("HOME"); !home.empty())
        return home;
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : ".";
}

std::string defaultPersistentPath() {
    if (std::string dir = env("KRANIX_PERSISTENT_DIR"); !dir.empty())
        return dir;
    // Relative XDG_DATA_HOME values are invalid and must be ignored.
    if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return xdg + "/kranix";
    return homeDir() + "/.local/share/kranix";
}

// Where the executable itself lives: the kernel's link, already free of symlinks.
std::string executablePath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string defaultDataPath() {
    return FileSystem::findDataPath(env("KRANIX_DATA_DIR"), executablePath());
}

std::string cleanRoot(std::string_view path) {
    std::string root = FileSystem::normalize(path);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

void createRoot(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (!fs::is_directory(path, ec))
        Log::warning("Could not create data folder {}", path);
}

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// The OS would silently cut a path at its first NUL.
bool hasNul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

using ReadStatus = FileSystem::ReadStatus;
using ReadResult = FileSystem::ReadResult;

template <typename Buffer>
ReadResult readOpened(int fd, Buffer& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {ReadStatus::Unreadable, errnoText(errno)};
    if (!S_ISREG(st.st_mode))
        return {ReadStatus::Unreadable, "not a regular file"};
    // Regular files ignore the flag; cleared so these stay plain blocking reads whatever the file system.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Buffer data;
    data.reserve(static_cast<size_t>(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {ReadStatus::Unreadable, errnoText(errno)};
        data.insert(data.end(), chunk, chunk + n);
    }
    out = std::move(data);
    return {ReadStatus::Read, {}};
}

// Opened without blocking and checked on the open descriptor: a FIFO or device in place of a file
// must not hang the game, and nothing can be swapped in between a check and the open.
template <typename Buffer>
ReadResult readFile(std::string_view rawPath, Buffer& out) {
    const std::string path = FileSystem::normalize(rawPath);
    if (hasNul(path))
        return {ReadStatus::Missing, "NUL in path"};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return {err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable,
                errnoText(err)};
    }
    ReadResult result = readOpened(fd, out);
    ::close(fd);
    return result;
}

// Digits as to_string writes them: no sign, no leading zero.
bool isDecimal(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           (s.size() == 1 || s.front() != '0');
}

constexpr std::string_view tempMark = ".tmp-";

// The process that made a temporary file of ours, from its name "<name>.tmp-<pid>-<n>".
std::optional<pid_t> temporaryOwner(std::string_view name) {
    const size_t mark = name.rfind(tempMark);
    if (mark == std::string_view::npos || mark == 0)
        return std::nullopt;
    const std::string_view rest = name.substr(mark + tempMark.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !isDecimal(rest.substr(0, dash)) ||
        !isDecimal(rest.substr(dash + 1)))
        return std::nullopt;
    long long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (ec != std::errc() || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

// A live process, ours included, may still be writing its temporary file; EPERM means alive too.
bool processIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Leftovers of writers killed between writing and renaming. Only regular files of our own naming
// whose process is gone; failures are not worth failing the write for.
void removeStaleTemporaries(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::optional<pid_t> owner = temporaryOwner(it->path().filename().string());
        std::error_code typeEc;
        if (owner && it->symlink_status(typeEc).type() == fs::file_type::regular && processIsGone(*owner))
            ::unlink(it->path().c_str());
    }
}

// Fails with EEXIST rather than replace an entry; where the file system lacks the flag, a check
// just before the rename has to do.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

bool writeFully(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string tempNameFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Makes the rename itself survive a crash; failure here is not worth failing the write for.
void syncFolder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Empty on success, else why it failed. The target is only ever replaced by a complete file.
std::string writeAtomically(const fs::path& target, std::string_view data) {
    if (target.filename().empty())
        return "not a file name";
    std::error_code ec;
    const fs::path parent = target.parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        std::error_code isDirEc;
        if (!fs::is_directory(parent, isDirEc))
            return "cannot create folder " + parent.string() + (ec ? ": " + ec.message() : "");
    }
    const std::string temp = tempNameFor(target.string());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return "cannot create " + temp + ": " + errnoText(errno);
    std::string error;
    if (!writeFully(fd, data) || ::fsync(fd) != 0)
        error = errnoText(errno);
    if (::close(fd) != 0 && error.empty())
        error = errnoText(errno);
    if (error.empty() && ::rename(temp.c_str(), target.c_str()) != 0)
        error = errnoText(errno);
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    removeStaleTemporaries(parent);
    syncFolder(parent);
    return {};
}

bool writeFile(std::string_view rawPath, std::string_view data) {
    const std::string path = FileSystem::normalize(rawPath);
    const std::string error = hasNul(path) ? "NUL in path" : writeAtomically(path, data);
    if (error.empty())
        return true;
    Log::warning("Could not write {}: {}", path, error);
    return false;
}

std::vector<std::string> listEntries(std::string_view rawDir, bool folders) {
    const std::string dir = FileSystem::normalize(rawDir);
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Both follow symlinks, so a broken link is neither and gets skipped.
        std::error_code typeEc;
        if (folders ? it->is_directory(typeEc) : it->is_regular_file(typeEc))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names)
        paths.push_back(FileSystem::normalize(dir + "/" + name));
    return paths;
}

} // namespace

const std::string& FileSystem::persistentDataPath() {
    Roots& r = roots();
    if (!r.persistent) {
        r.persistent = cleanRoot(defaultPersistentPath());
        createRoot(*r.persistent);
    }
    return *r.persistent;
}

const std::string& FileSystem::dataPath() {
    Roots& r = roots();
    if (!r.data)
        r.data = cleanRoot(defaultDataPath());
    return *r.data;
}

void FileSystem::setPersistentDataPath(std::string path) {
    roots().persistent = cleanRoot(path);
    createRoot(*roots().persistent);
}

void FileSystem::setDataPath(std::string path) {
    roots().data = cleanRoot(path);
}

std::string_view FileSystem::installedDataFromBinary() {
    return KRANIX_DATA_FROM_BINARY;
}

std::string FileSystem::findDataPath(std::string_view namedDir, std::string_view executable) {
    if (!namedDir.empty())
        return std::string(namedDir);
    // Only an absolute path says where the binary is; a relative one would lead from the working folder.
    if (const fs::path exe(executable); exe.is_absolute()) {
        const fs::path dir = exe.parent_path();
        for (const fs::path& candidate : {dir / installedDataFromBinary(), dir / kBuildTreeData})
            if (std::error_code ec; fs::is_directory(candidate, ec))
                return candidate.lexically_normal().string();
    }
    return kWorkingFolderData;
}

std::string FileSystem::normalize(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\')
            c = '/';
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(c);
    }
    return out;
}

bool FileSystem::fileExists(std::string_view path) {
    std::error_code ec;
    return fs::is_regular_file(normalize(path), ec);
}

bool FileSystem::directoryExists(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(normalize(path), ec);
}

bool FileSystem::createDirectory(std::string_view path) {
    const std::string dir = normalize(path);
    if (dir.empty())
        return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

bool FileSystem::deleteFile(std::string_view path) {
    const std::string file = normalize(path);
    std::error_code ec;
    // A symlink is removed itself, never what it points to.
    const fs::file_status st = fs::symlink_status(file, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st))
        return false;
    return fs::remove(file, ec);
}

bool FileSystem::deleteDirectory(std::string_view path, bool recursive) {
    const std::string dir = normalize(path);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(dir, ec)))
        return false;
    if (recursive)
        return fs::remove_all(dir, ec) > 0 && !ec;
    return fs::remove(dir, ec);
}

std::vector<std::string> FileSystem::listFiles(std::string_view dir) {
    return listEntries(dir, false);
}

std::vector<std::string> FileSystem::listDirectories(std::string_view dir) {
    return listEntries(dir, true);
}

std::string FileSystem::fileName(std::string_view path) {
    const std::string p = normalize(path);
    return p.substr(p.rfind('/') + 1);
}

// A leading dot starts a hidden name, not an extension: ".config" stays ".config".
std::string FileSystem::fileNameWithoutExtension(std::string_view path) {
    std::string name = fileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

FileSystem::ReadResult FileSystem::readBytes(std::string_view path, std::vector<uint8_t>& out) {
    return readFile(path, out);
}

FileSystem::ReadResult FileSystem::readText(std::string_view path, std::string& out) {
    return readFile(path, out);
}

bool FileSystem::readAllBytes(std::string_view path, std::vector<uint8_t>& out) {
    return readBytes(path, out).ok();
}

bool FileSystem::readAllText(std::string_view path, std::string& out) {
    return readText(path, out).ok();
}

bool FileSystem::writeAllBytes(std::string_view path, const std::vector<uint8_t>& bytes) {
    return writeFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool FileSystem::writeAllText(std::string_view path, std::string_view text) {
    return writeFile(path, text);
}

bool FileSystem::isTemporaryName(std::string_view fileName) {
    return temporaryOwner(fileName).has_value();
}

FileSystem::MovedAside FileSystem::moveAside(std::string_view rawPath, std::string_view suffix) {
    const std::string path = normalize(rawPath);
    if (hasNul(path))
        return {{}, "NUL in path"};
    for (int n = 1; n <= maxAsideCopies; ++n) {
        const std::string aside = path + std::string(suffix) + (n > 1 ? "-" + std::to_string(n) : "");
        if (renameNoReplace(path, aside) == 0)
            return {aside, {}};
        if (errno != EEXIST)
            return {{}, errnoText(errno)};
    }
    return {{}, "the names for " + std::to_string(maxAsideCopies) + " copies are all taken"};
}

std::string_view FileSystem::invalidFileNameChars() {
    static constexpr char chars[] = {'\0', '/', '\\'};
    return {chars, sizeof chars};
}

FileRequest FileRequest::get(std::string_view path) {
    FileRequest request;
    request.path = FileSystem::normalize(path);
    const FileSystem::ReadResult read = FileSystem::readBytes(request.path, request.bytes);
    request.success = read.ok();
    if (!request.success)
        request.error =
            (read.status == FileSystem::ReadStatus::Missing ? "file not found: " : "cannot read ") +
            request.path + " (" + read.error + ")";
    return request;
}

} // namespace kx
