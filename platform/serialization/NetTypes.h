#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

// Names and sizes the record stream shares with the .NET base library, so that files stay
// readable on both sides.
class NetTypes {
public:
    // The library the game's record classes belong to. Fixed: it is part of every record file.
    static constexpr std::string_view gameLibrary =
        "Kranix, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view baseLibrary =
        "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    static constexpr std::string_view listClass = "System.Collections.Generic.List`1";
    static constexpr std::string_view dictionaryClass = "System.Collections.Generic.Dictionary`2";

    // "Name, Library" as a generic argument spells it.
    static std::string qualified(std::string_view name, std::string_view library);
    // "System.Int32, mscorlib, ..." and friends.
    static std::string baseType(std::string_view name) { return qualified(name, baseLibrary); }

    // Array length of a list grown by adding n items one at a time: 0, 4, 8, 16, ...
    static int32_t listCapacity(int32_t count);
    // Bucket count of a dictionary grown by adding n entries one at a time; 0 when never added to.
    static int32_t hashSize(int32_t count);
    // Smallest hash prime at least min, as the base library picks them.
    static int32_t hashPrime(int32_t min);
};

} // namespace kx
