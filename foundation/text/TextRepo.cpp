/*
 * Parses the translation file into a table in memory and answers look-ups from it. A look-up loads
 * the file if no load has begun, tries the wanted language, then English, and reports a miss once
 * per id and language. The table, the load flag and the reported misses are shared by the whole
 * process, and a new load clears the table and the misses together.
 */
#include "foundation/text/TextRepo.h"

#include "foundation/settings/GameSettings.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/io/FileSystem.h"

#include <set>
#include <utility>

namespace kx {
namespace {

constexpr std::string_view fieldSeparator = "|||";

TextRepo::Table table;
bool loadBegun = false;
// Misses already reported, so a label shown every frame does not flood the log.
std::set<std::pair<int, int>> reportedMisses;

std::vector<std::string> splitFields(std::string_view record) {
    std::vector<std::string> fields;
    size_t from = 0;
    // "7|||Yes|||Ja" gives "7", "Yes" and "Ja". Two separators in a row give an empty field, so
    // later languages keep their positions.
    for (size_t at; (at = record.find(fieldSeparator, from)) != std::string_view::npos;
         from = at + fieldSeparator.size())
        fields.emplace_back(record.substr(from, at - from));
    // Runs even when there is no separator, so the list has at least one field and addRecord can
    // read fields[0].
    fields.emplace_back(record.substr(from));
    return fields;
}

bool isBlank(std::string_view piece) {
    return piece.find_first_not_of(" \t\r") == std::string_view::npos;
}

void addRecord(std::string_view record, int line) {
    std::vector<std::string> fields = splitFields(record);
    const auto id = Numbers::tryParseInt(fields[0]);
    if (!id) {
        Log::error("Translations.txt line {}: text id \"{}\" is not a number, record skipped", line,
                   fields[0]);
        return;
    }
    // With the id gone, entry 0 is language 1, the offset that find relies on.
    fields.erase(fields.begin());
    table[*id] = std::move(fields);
}

const std::string* find(int index, int language) {
    const auto it = table.find(index);
    // Records may differ in length: with three texts, language 4 is a miss. An empty text within
    // the record counts as found and does not fall back to English.
    if (it == table.end() || language < 1 || language > static_cast<int>(it->second.size()))
        return nullptr;
    return &it->second[static_cast<size_t>(language - 1)];
}

void reportMiss(int index, int language, bool english) {
    if (!reportedMisses.emplace(index, language).second)
        return;
    if (english)
        Log::warning("text {} has no language {}, English shown", index, language);
    else
        Log::warning("text {} in language {} is missing from the text table, nothing shown", index, language);
}

} // namespace

void TextRepo::awake() {
    ensureLoaded();
}

void TextRepo::ensureLoaded() {
    if (!loadBegun)
        loadFromFile(filePath());
}

std::string TextRepo::filePath() {
    return FileSystem::dataPath() + "/Translations.txt";
}

void TextRepo::loadFromFile(const std::string& path) {
    std::string text;
    if (const FileSystem::ReadResult read = FileSystem::readText(path, text); !read.ok()) {
        Log::error("cannot read the text table {} ({}): every text will be empty", path, read.error);
        // Drops anything a failed read left behind, so no partial table is built.
        text.clear();
    }
    loadFromText(text);
}

void TextRepo::loadFromText(std::string_view text) {
    // Set even when the file could not be read, so later look-ups do not try it again.
    loadBegun = true;
    table.clear();
    reportedMisses.clear();
    int line = 1;
    // Blank lines count too, so logged numbers match the file. At the last piece end is
    // text.size(), and end + 1 then ends the loop.
    for (size_t from = 0; from <= text.size(); ++line) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(from, end - from);
        if (!isBlank(piece))
            addRecord(piece, line);
        from = end + 1;
    }
}

std::string TextRepo::lookUp(int index, int language) {
    ensureLoaded();
    if (const std::string* text = find(index, language))
        return *text;
    const std::string* english = find(index, 1);
    reportMiss(index, language, english != nullptr);
    return english ? *english : std::string();
}

std::string TextRepo::getTextTranslation(int index) {
    return lookUp(index, GameSettings::getLanguage());
}

std::string TextRepo::getTextInEnglish(int index) {
    return lookUp(index, 1);
}

// Does not trigger a load: before the first one the table is empty.
const TextRepo::Table& TextRepo::textRepo() {
    return table;
}

bool TextRepo::done() {
    return loadBegun;
}

void TextRepo::resetForTests() {
    loadBegun = false;
    table.clear();
    reportedMisses.clear();
}

} // namespace kx
