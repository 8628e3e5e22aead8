/*
 * Moves whole files between disk and byte vectors for the record templates, turning a failed read
 * or write into a message that names the path.
 */
#include "platform/serialization/RecordStream.h"

#include "platform/io/FileSystem.h"

#include <fmt/format.h>

namespace kx {

SerialResult<bool> RecordStream::writeBytes(std::string_view path, const std::vector<uint8_t>& bytes) {
    if (!FileSystem::writeAllBytes(path, bytes))
        return SerialResult<bool>::failure(fmt::format("cannot write {}", path));
    return true;
}

SerialResult<std::vector<uint8_t>> RecordStream::readBytes(std::string_view path) {
    std::vector<uint8_t> bytes;
    // A failed read also passes on the file system's own reason; a failed write has just the path.
    if (const FileSystem::ReadResult read = FileSystem::readBytes(path, bytes); !read.ok())
        return SerialResult<std::vector<uint8_t>>::failure(
            fmt::format("cannot read {}: {}", path, read.error));
    return bytes;
}

} // namespace kx
