#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kx::test {

// A FIFO with no writer: opening it to read blocks until a writer comes, which is never.
inline bool makeFifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Something unreadable where a file should be: a folder stands for an I/O error even for root.
struct Unreadable {
    const char* what;
    bool (*make)(const std::string& path);
    bool (*stillThere)(const std::string& path);
};
inline const Unreadable unreadables[] = {
    {.what = "a folder",
     .make = [](const std::string& p) { return std::filesystem::create_directory(p); },
     .stillThere = [](const std::string& p) { return std::filesystem::is_directory(p); }},
    {.what = "a FIFO",
     .make = [](const std::string& p) { return makeFifo(p); },
     .stillThere = [](const std::string& p) { return std::filesystem::is_fifo(p); }},
};

// A read that blocks would hang the whole suite; the alarm ends the test process instead, so the
// fault shows as a failed test.
class NoHang {
public:
    NoHang() { ::alarm(secondsAllowed); }
    ~NoHang() { ::alarm(0); }
    NoHang(const NoHang&) = delete;
    NoHang& operator=(const NoHang&) = delete;

private:
    static constexpr unsigned secondsAllowed = 60;
};

} // namespace kx::test
