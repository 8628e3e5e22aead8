#pragma once

#include "platform/base/Log.h"
#include "platform/serialization/RecordStream.h"

#include <memory>

namespace kx {

// Static helpers shared by every part of the game.
class Utils {
public:
    // Deep copy of a record by writing it with the record serializer into memory and reading it
    // back: the copy shares nothing with the original, and objects shared inside it stay shared.
    // Null (with a logged error) when the record cannot be written.
    template <DeclaredRecord E>
    static std::shared_ptr<E> getClone(const std::shared_ptr<E>& record);
};

template <DeclaredRecord E>
std::shared_ptr<E> Utils::getClone(const std::shared_ptr<E>& record) {
    auto bytes = RecordStream::write(record);
    if (!bytes) {
        Log::error("cannot copy a record: {}", bytes.error());
        return nullptr;
    }
    auto copy = RecordStream::read<E>(bytes.value());
    if (!copy) {
        Log::error("cannot copy a record: {}", copy.error());
        return nullptr;
    }
    return copy.value();
}

} // namespace kx
