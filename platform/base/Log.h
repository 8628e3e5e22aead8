#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The engine's log: one line per message. Lines below the threshold are dropped.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view message);

    template <typename... Args>
    static void debug(fmt::format_string<Args...> f, Args&&... args) {
        emit(LogLevel::Debug, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void info(fmt::format_string<Args...> f, Args&&... args) {
        emit(LogLevel::Info, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void warning(fmt::format_string<Args...> f, Args&&... args) {
        emit(LogLevel::Warning, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void error(fmt::format_string<Args...> f, Args&&... args) {
        emit(LogLevel::Error, f, std::forward<Args>(args)...);
    }

    static void setThreshold(LogLevel level);
    static LogLevel threshold();
    // Replaces where lines go (stderr by default); an empty sink restores the default. Returns the old one.
    static Sink setSink(Sink sink);

private:
    template <typename... Args>
    static void emit(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
        if (level >= threshold())
            write(level, fmt::format(f, std::forward<Args>(args)...));
    }
};

// Collects log lines while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::pair<LogLevel, std::string>>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(LogLevel level) const;

private:
    std::vector<std::pair<LogLevel, std::string>> lines_;
    Log::Sink previous_;
    LogLevel previousThreshold_;
};

} // namespace kx
