#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kx {

// The preferences store: int, float and string values by key, persisted in the persistent data
// folder ("prefs.json"). Every write is saved at once, through a temporary file and a rename. A
// missing key reads 0, 0.0 or ""; a value of another type reads as that default too. A damaged file
// gives an empty store and a logged warning, and is moved aside (prefs.json.bad, .bad-2, ...). A file
// that cannot be read, or a damaged one that cannot be moved aside, is kept as it is: that run goes
// on with the values in memory and never saves over it.
class Preferences {
public:
    static int getInt(std::string_view key, int fallback = 0);
    static float getFloat(std::string_view key, float fallback = 0.0f);
    static std::string getString(std::string_view key, std::string_view fallback = "");
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    // False when nothing was written: the write failed, or the file is kept as it is for this run.
    static bool save();
    // Drops the loaded values so the next access reads the file again (after the data folder changes).
    static void reload();
    static std::string filePath();

private:
    using Value = std::variant<int, float, std::string>;
    static std::map<std::string, Value, std::less<>>& store();
};

} // namespace kx
