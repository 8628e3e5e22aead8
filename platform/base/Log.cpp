/*
 * Sends log lines that reach the threshold to one replaceable sink, stderr unless changed. Sink
 * and threshold are shared by the whole process, and LogCapture borrows both: it installs its own
 * sink, lets every level through, and puts the old pair back when destroyed. Nested captures must
 * therefore end in reverse order.
 */
#include "platform/base/Log.h"

#include <cstdio>

namespace kx {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void defaultSink(LogLevel level, std::string_view message) {
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

struct LogState {
    Log::Sink sink = defaultSink;
    LogLevel threshold = LogLevel::Info;
};

LogState& state() {
    // Built on first use, so logging from another file's static initialiser finds the default sink
    // ready.
    static LogState s;
    return s;
}

} // namespace

void Log::write(LogLevel level, std::string_view message) {
    if (level >= state().threshold)
        state().sink(level, message);
}

void Log::setThreshold(LogLevel level) {
    state().threshold = level;
}

LogLevel Log::threshold() {
    return state().threshold;
}

Log::Sink Log::setSink(Sink sink) {
    Sink old = std::move(state().sink);
    // An empty std::function throws when called, so the stored sink is kept callable.
    state().sink = sink ? std::move(sink) : Sink(defaultSink);
    return old;
}

LogCapture::LogCapture() : previousThreshold_(Log::threshold()) {
    previous_ = Log::setSink([this](LogLevel level, std::string_view m) { lines_.emplace_back(level, m); });
    Log::setThreshold(LogLevel::Debug);
}

LogCapture::~LogCapture() {
    Log::setSink(std::move(previous_));
    Log::setThreshold(previousThreshold_);
}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& [level, line] : lines_)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (const auto& entry : lines_)
        n += entry.first == level ? 1 : 0;
    return n;
}

} // namespace kx
