#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kx {

// A value or the reason it could not be made. Serialization never throws; callers check ok().
template <typename T>
class SerialResult {
public:
    SerialResult(T value) : value_(std::move(value)) {}
    static SerialResult failure(std::string message) {
        SerialResult r;
        r.error_ = std::move(message);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    const std::string& error() const { return error_; }

private:
    SerialResult() = default;
    std::optional<T> value_;
    std::string error_;
};

} // namespace kx
