#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kx {

// Little-endian input over a borrowed buffer. Every read checks the bytes left and returns false
// (leaving the output untouched) instead of running past the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    bool u8(uint8_t& v);
    bool i32(int32_t& v);
    bool i64(int64_t& v);
    bool f32(float& v);
    bool f64(double& v);
    bool raw(uint64_t& v, int size);
    bool bytes(size_t n, std::string& out);
    // Count in 7-bit groups (at most five, fitting a signed 32-bit value), then that many bytes.
    bool string(std::string& out);

    size_t remaining() const { return data_.size() - pos_; }
    size_t position() const { return pos_; }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

} // namespace kx
