/*
 * Appends values to a growing byte vector in the layout ByteReader reads: numbers pass through
 * raw, and strings follow their length.
 */
#include "platform/serialization/ByteWriter.h"

#include <bit>
#include <cstring>

namespace kx {

void ByteWriter::raw(uint64_t v, int size) {
    const size_t at = bytes_.size();
    bytes_.resize(at + static_cast<size_t>(size));
    // Takes the first bytes of v in memory, which are the low ones on a little-endian machine;
    // size may be at most 8.
    std::memcpy(bytes_.data() + at, &v, static_cast<size_t>(size));
}

void ByteWriter::i32(int32_t v) {
    raw(static_cast<uint32_t>(v), 4);
}
void ByteWriter::i64(int64_t v) {
    raw(static_cast<uint64_t>(v), 8);
}
void ByteWriter::u64(uint64_t v) {
    raw(v, 8);
}
void ByteWriter::f32(float v) {
    raw(std::bit_cast<uint32_t>(v), 4);
}
void ByteWriter::f64(double v) {
    raw(std::bit_cast<uint64_t>(v), 8);
}

void ByteWriter::bytes(std::string_view data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

void ByteWriter::string(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // 300 is written as AC 02 (hex): its low seven bits with the top bit set, then the rest. An
    // empty string is a single 0 byte.
    while (n >= 0x80) {
        bytes_.push_back(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(n));
    bytes(s);
}

} // namespace kx
