/*
 * Decodes numbers and length-prefixed strings from a buffer that must outlive the reader. The
 * numeric readers go through raw, which checks the length and moves the position, and then
 * reinterpret the bits as their own type. A failed read leaves the position where it was.
 */
#include "platform/serialization/ByteReader.h"

#include <bit>

namespace kx {

// size may be at most 8, as r holds no more. The bytes 34 12 (hex) read with size 2 give 0x1234.
bool ByteReader::raw(uint64_t& v, int size) {
    if (remaining() < static_cast<size_t>(size))
        return false;
    uint64_t r = 0;
    for (int i = 0; i < size; ++i)
        r |= static_cast<uint64_t>(data_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    pos_ += static_cast<size_t>(size);
    v = r;
    return true;
}

bool ByteReader::u8(uint8_t& v) {
    uint64_t r = 0;
    if (!raw(r, 1))
        return false;
    v = static_cast<uint8_t>(r);
    return true;
}

bool ByteReader::i32(int32_t& v) {
    uint64_t r = 0;
    if (!raw(r, 4))
        return false;
    v = static_cast<int32_t>(static_cast<uint32_t>(r));
    return true;
}

bool ByteReader::i64(int64_t& v) {
    uint64_t r = 0;
    if (!raw(r, 8))
        return false;
    v = static_cast<int64_t>(r);
    return true;
}

bool ByteReader::f32(float& v) {
    uint64_t r = 0;
    if (!raw(r, 4))
        return false;
    v = std::bit_cast<float>(static_cast<uint32_t>(r));
    return true;
}

bool ByteReader::f64(double& v) {
    uint64_t r = 0;
    if (!raw(r, 8))
        return false;
    v = std::bit_cast<double>(r);
    return true;
}

bool ByteReader::bytes(size_t n, std::string& out) {
    if (remaining() < n)
        return false;
    out.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return true;
}

bool ByteReader::string(std::string& out) {
    const size_t start = pos_;
    uint32_t n = 0;
    for (int group = 0;; ++group) {
        uint8_t b = 0;
        if (group == 5 || !u8(b)) {
            pos_ = start;
            return false;
        }
        // The low seven bits are data and the top bit says more follow: AC 02 (hex) gives 44 + (2
        // << 7) = 300.
        n |= static_cast<uint32_t>(b & 0x7f) << (7 * group);
        // The fifth group starts at bit 28, leaving three bits below the sign. The test also
        // rejects a fifth byte that asks for a sixth.
        if (group == 4 && b > 0x07) { // the count must stay within a signed 32-bit value
            pos_ = start;
            return false;
        }
        if ((b & 0x80) == 0)
            break;
    }
    if (!bytes(n, out)) {
        // Goes back before the count, not just before the text.
        pos_ = start;
        return false;
    }
    return true;
}

} // namespace kx
