#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kx {

// Little-endian output with the record stream's length-prefixed strings.
class ByteWriter {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void i32(int32_t v);
    void i64(int64_t v);
    void u64(uint64_t v);
    void f32(float v);
    void f64(double v);
    // Raw little-endian value of `size` bytes taken from the low end of v.
    void raw(uint64_t v, int size);
    void bytes(std::string_view data);
    // UTF-8 bytes after their count in 7-bit groups, low group first.
    void string(std::string_view s);

    void reserve(size_t n) { bytes_.reserve(n); }
    const std::vector<uint8_t>& data() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace kx
