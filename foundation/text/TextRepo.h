#pragma once

#include "platform/core/Component.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kx {

// The process-wide text table: every text the player sees, by text id, in each language
// (1 English, 2 German, 3 Spanish, 4 Portuguese, 5 French, 6 Korean, 7 Japanese, 8 Chinese,
// 9 Italian, 10 Russian). The first TextRepo component of a process loads "Translations.txt"
// from the read-only data folder; a look-up before that loads it too.
//
// File form: records separated by "\n", fields by "|||"; field 0 is the id, field k the text in
// language k, taken exactly as it stands (a "\r" before the line feed stays in the last text).
// A later record with the same id replaces the earlier one whole.
class TextRepo : public Component {
public:
    // Texts of one id; entry k - 1 is language k.
    using Table = std::unordered_map<int, std::vector<std::string>>;

    void awake() override;

    // The text in the current language (read from the settings at every call). An id or a
    // language the table lacks gives the English text, else "", with a logged warning.
    static std::string getTextTranslation(int index);
    static std::string getTextInEnglish(int index);

    static const Table& textRepo();
    // True once loading has begun in this process (it is never tried again).
    static bool done();

    // Replaces the table with the records of text. A record whose id does not parse is skipped
    // with a logged error; blank lines are skipped.
    static void loadFromText(std::string_view text);
    // Loads the file; a missing or unreadable one (a folder, a FIFO) leaves the table empty, with a
    // logged error.
    static void loadFromFile(const std::string& path);
    static std::string filePath();

    // Forgets the table (tests that start a fresh "process").
    static void resetForTests();

private:
    static void ensureLoaded();
    static std::string lookUp(int index, int language);
};

} // namespace kx
