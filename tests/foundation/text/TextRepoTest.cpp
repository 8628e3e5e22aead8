/*
 * Checks the table of numbered, translated texts, the labels that draw from it and the drop-down
 * lists filled from it. The table and the chosen language are process-wide state, so the base
 * fixture resets both before a test and clears the table after it. A test then either loads a
 * literal table or lets a component or a first look-up read the data file. The fixtures build on
 * one another: the label fixture adds the small table and a way to build labels, and the drop-down
 * fixture adds a list to fill.
 */
#include "foundation/text/TextRepo.h"
#include "foundation/settings/GameSettings.h"
#include "foundation/text/DropDownPopulator.h"
#include "foundation/text/LabelText.h"
#include "foundation/text/LabelText3Parts.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "tests/platform/io/NoHang.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kx {
namespace {

namespace fs = std::filesystem;

using Texts = std::vector<std::string>;

// A small table in English (1) and German (2); 9 has English only.
constexpr std::string_view smallTable = "3|||Three|||Drei\n"
                                        "4|||Four|||Vier\n"
                                        "9|||Nine\n"
                                        "12|||Twelve|||Zwoelf\n";

class TextRepoTest : public ::testing::Test {
protected:
    // The persistent path moves into the fresh folder before the preferences are reloaded, so
    // values stored under the previous path do not carry over, and English is set on top of that.
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, which
        // afterwards holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "kx-text-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        FileSystem::setPersistentDataPath(root + "/persistent");
        Preferences::reload();
        GameSettings::setLanguage(1);
        // Kept because one test points the data path at folders of its own; TearDown puts the real
        // path back for the tests that read the shipped table.
        realDataPath = FileSystem::dataPath();
        TextRepo::resetForTests();
    }
    void TearDown() override {
        TextRepo::resetForTests();
        FileSystem::setDataPath(realDataPath);
        Preferences::reload();
        std::error_code ec;
        // The overload with an error code does not throw when the removal fails, so leftovers on
        // disk do not fail a test.
        fs::remove_all(root, ec);
    }

    // Reads the raw record, past the language choice and the fallback. An unknown id gives an
    // empty list, the same as a record without texts would, so tests that care about the
    // difference also check the size of the table.
    Texts textsOf(int id) const {
        const auto it = TextRepo::textRepo().find(id);
        return it == TextRepo::textRepo().end() ? Texts{} : it->second;
    }

    std::string root;
    std::string realDataPath;
    Engine engine;
};

TEST_F(TextRepoTest, EachFieldAfterTheIdIsTheTextOfTheNextLanguage) {
    // The record splits at the triple bars into id 5, text 0 "Five" and text 1 "Fuenf". Languages
    // count from 1, so language 2 reads text 1, while the English look-up keeps reading text 0
    // whatever the language.
    TextRepo::loadFromText("5|||Five|||Fuenf\n");
    EXPECT_EQ(textsOf(5), (Texts{"Five", "Fuenf"}));
    EXPECT_EQ(TextRepo::getTextTranslation(5), "Five");
    GameSettings::setLanguage(2);
    EXPECT_EQ(TextRepo::getTextTranslation(5), "Fuenf");
    EXPECT_EQ(TextRepo::getTextInEnglish(5), "Five");
}

TEST_F(TextRepoTest, FieldsAreTakenExactlyAsTheyStand) {
    // Blanks and a plus sign around the id are accepted, but the texts keep their blanks. Two bars
    // are ordinary text; the six bars after "a||b" are two separators, which leave two empty texts
    // behind them. In the same way the separator that ends record -3 adds one empty text.
    TextRepo::loadFromText(" 7 ||| spaced |||a||b||||||\n+8|||plus\n-3|||minus|||\n");
    EXPECT_EQ(textsOf(7), (Texts{" spaced ", "a||b", "", ""}));
    EXPECT_EQ(textsOf(8), (Texts{"plus"}));
    EXPECT_EQ(textsOf(-3), (Texts{"minus", ""}));
    EXPECT_EQ(TextRepo::textRepo().size(), 3u);
}

TEST_F(TextRepoTest, CrLfLeavesTheCarriageReturnOnTheLastTextOnly) {
    // Lines end at the newline alone, so "5|||a|||b\r" keeps the carriage return on "b" and not on
    // "a". The last record counts although no newline follows it.
    TextRepo::loadFromText("5|||a|||b\r\n6|||c\r\n7|||d");
    EXPECT_EQ(textsOf(5), (Texts{"a", "b\r"}));
    EXPECT_EQ(textsOf(6), (Texts{"c\r"}));
    EXPECT_EQ(textsOf(7), (Texts{"d"}));
}

TEST_F(TextRepoTest, ALaterRecordWithTheSameIdReplacesTheEarlierWhole) {
    // Nothing is merged: "eins" and "uno" go with the first record 5, so language 3 finds one text
    // there and falls back to it.
    TextRepo::loadFromText("5|||one|||eins|||uno\n6|||six\n5|||five\n");
    EXPECT_EQ(textsOf(5), (Texts{"five"}));
    GameSettings::setLanguage(3);
    EXPECT_EQ(TextRepo::getTextTranslation(5), "five") << "the later record has no Spanish";
    EXPECT_EQ(TextRepo::getTextTranslation(6), "six");
}

TEST_F(TextRepoTest, RecordsWithoutANumericIdAreSkippedAndLoadingGoesOn) {
    LogCapture log;
    TextRepo::loadFromText("1|||one\n"
                           "one|||bad\n"
                           "\n"
                           "|||no id\n"
                           "   \r\n"
                           "99999999999|||too big\n"
                           "2|||two\n");
    EXPECT_EQ(textsOf(1), (Texts{"one"}));
    EXPECT_EQ(textsOf(2), (Texts{"two"}));
    EXPECT_EQ(TextRepo::textRepo().size(), 2u);
    EXPECT_EQ(log.count(LogLevel::Error), 3) << "blank lines are not records";
    EXPECT_TRUE(log.contains("line 2"));
}

TEST_F(TextRepoTest, MissingTextsFallBackToEnglishThenToEmpty) {
    TextRepo::loadFromText(smallTable);
    struct Case {
        int language;
        int id;
        std::string shown;
    };
    const Case cases[] = {
        {2, 3, "Drei"},  // present
        {2, 9, "Nine"},  // language missing from the record
        {3, 3, "Three"}, // language beyond every record
        {0, 4, "Four"},  // stored language out of range
        {11, 4, "Four"}, //
        {1, 5, ""},      // id missing
        {2, 5, ""},      //
    };
    for (const Case& c : cases) {
        // The language is set before the capture opens, so the count covers the look-up alone. Ids
        // 4 and 5 are each missed under two languages and warn both times, so a miss reported in
        // one language does not silence the same id in another.
        GameSettings::setLanguage(c.language);
        LogCapture log;
        EXPECT_EQ(TextRepo::getTextTranslation(c.id), c.shown) << c.language << " " << c.id;
        const bool fellBack = c.language != 2 || c.id != 3;
        EXPECT_EQ(log.count(LogLevel::Warning), fellBack ? 1 : 0) << c.language << " " << c.id;
    }
}

TEST_F(TextRepoTest, AMissTheLogHasToldIsNotLoggedAgain) {
    TextRepo::loadFromText(smallTable);
    LogCapture log;
    // The same id in the same language is asked for three times, and the first miss alone is
    // logged.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TextRepo::getTextTranslation(40), "");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(TextRepoTest, AMissingOrUnreadableFileLeavesEveryTextEmpty) {
    // Each entry prepares a fresh data folder so that reading the table fails in a different way.
    const std::function<void(const std::string&)> breakFile[] = {
        [](const std::string&) {},                                                       // no file
        [](const std::string& dir) { fs::create_directory(dir + "/Translations.txt"); }, // a folder
        [](const std::string& dir) { test::makeFifo(dir + "/Translations.txt"); },       // no writer
    };
    // Opening a pipe for reading normally blocks until a writer appears, so the loader has to get
    // past the third case without waiting; the guard covers the whole loop.
    test::NoHang guard;
    for (const auto& spoil : breakFile) {
        // A failed load still counts as done, so without this reset the component of the next
        // round would not try its own folder.
        TextRepo::resetForTests();
        // The loop variable is a reference into the array, so the subtraction gives its index and
        // the folders are data0, data1 and data2.
        const std::string dir = root + "/data" + std::to_string(&spoil - breakFile);
        fs::create_directory(dir);
        spoil(dir);
        FileSystem::setDataPath(dir);
        LogCapture log;
        GameObject::create("Texts").addComponent<TextRepo>();
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_TRUE(log.contains("Translations.txt"));
        EXPECT_TRUE(TextRepo::done());
        EXPECT_TRUE(TextRepo::textRepo().empty());
        EXPECT_EQ(TextRepo::getTextTranslation(1), "");
    }
}

TEST_F(TextRepoTest, OnlyTheFirstComponentOfAProcessLoads) {
    // Loading from a string already counts as the load, so the component leaves the table alone.
    // The data file has a text 1 and the small table has none, so an empty result for 1 also rules
    // out a merge of the two.
    TextRepo::loadFromText(smallTable);
    GameObject::create("Texts").addComponent<TextRepo>();
    EXPECT_EQ(textsOf(3), (Texts{"Three", "Drei"})) << "the data file did not replace the table";
    EXPECT_TRUE(textsOf(1).empty());
}

TEST_F(TextRepoTest, ALookUpBeforeAnyComponentLoadsTheDataFile) {
    EXPECT_FALSE(TextRepo::done());
    // Nothing has loaded the table yet; the look-up does it itself and already answers from the
    // data file.
    EXPECT_EQ(TextRepo::getTextTranslation(1), "OK");
    EXPECT_TRUE(TextRepo::done());
}

TEST_F(TextRepoTest, TheShippedTableLoadsCleanlyAndCarriesTheSettingsTexts) {
    LogCapture log;
    GameObject::create("Texts").addComponent<TextRepo>();
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    ASSERT_FALSE(TextRepo::textRepo().empty());
    // Ten texts per record match languages 1 to 10. An empty text or a stray carriage return would
    // reach the screen as it stands, so both are refused here.
    for (const auto& [id, texts] : TextRepo::textRepo()) {
        EXPECT_EQ(texts.size(), 10u) << "text " << id << " has a field per language";
        for (const std::string& text : texts) {
            EXPECT_FALSE(text.empty()) << "text " << id;
            EXPECT_EQ(text.find('\r'), std::string::npos) << "text " << id;
        }
    }
    const std::pair<int, const char*> english[] = {{1, "OK"},        {68, "On"},      {69, "Off"},
                                                   {70, "Graphics"}, {71, "Audio"},   {72, "Controls"},
                                                   {73, "Camera"},   {74, "Language"}};
    for (const auto& [id, text] : english)
        EXPECT_EQ(TextRepo::getTextInEnglish(id), text);
    GameSettings::setLanguage(2);
    EXPECT_EQ(TextRepo::getTextTranslation(74), "Sprache");
    GameSettings::setLanguage(10);
    EXPECT_EQ(TextRepo::getTextTranslation(74), "Язык");
    // The capture has been open since before the load, so this also shows that the look-ups in
    // languages 2 and 10 found their own texts and did not fall back.
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

// Labels are built switched off, as a scene builds them, and then shown.
class LabelTest : public TextRepoTest {
protected:
    void SetUp() override {
        // The base has to run first, because it resets the table and would wipe the texts loaded
        // here.
        TextRepoTest::SetUp();
        TextRepo::loadFromText(smallTable);
    }

    template <typename Label>
    Label& makeLabel(const std::function<void(Label&)>& setUp) {
        // The object stays off while the fields are filled in, so the first enable already sees
        // the final indexes. The placeholder shows whether a label has written anything yet.
        GameObject& o = GameObject::create("Label");
        o.setActive(false);
        o.addComponent<Text>().setText("placeholder");
        Label& label = o.addComponent<Label>();
        setUp(label);
        o.setActive(true);
        return label;
    }
    static std::string shown(const Component& label) { return label.getComponent<Text>()->text(); }
    static void reshow(Component& label) {
        label.gameObject().setActive(false);
        label.gameObject().setActive(true);
    }
};

TEST_F(LabelTest, EachLabelComposesItsTexts) {
    // Suffixes and prefixes are joined as they stand, while two indexes get a space between them.
    // The three-part label keeps both spaces even when parts are unset: index1 = 12 alone gives
    // "Twelve" and two spaces, and no index at all gives just the two spaces.
    const std::pair<Component*, std::string> cases[] = {
        {&makeLabel<LabelText>([](auto& l) { l.index = 3; }), "Three"},
        {&makeLabel<LabelText3>([](auto& l) {
             l.index = 3;
             l.suffix = ":";
         }),
         "Three:"},
        {&makeLabel<LabelText4>([](auto& l) {
             l.index1 = 3;
             l.index2 = 4;
         }),
         "Three Four"},
        {&makeLabel<LabelText5>([](auto& l) {
             l.index1 = 3;
             l.index2 = 4;
             l.suffix = "!";
         }),
         "Three Four!"},
        {&makeLabel<LabelText6>([](auto& l) {
             l.prefix = "1. ";
             l.index = 4;
         }),
         "1. Four"},
        {&makeLabel<LabelText3Parts>([](auto& l) {
             l.index1 = 3;
             l.index2 = 4;
             l.index3 = 12;
         }),
         "Three Four Twelve"},
        {&makeLabel<LabelText3Parts>([](auto& l) { l.index1 = 12; }), "Twelve  "},
        {&makeLabel<LabelText3Parts>([](auto& l) { l.index2 = 4; }), " Four "},
        {&makeLabel<LabelText3Parts>([](auto&) {}), "  "},
    };
    for (const auto& [label, text] : cases)
        EXPECT_EQ(shown(*label), text);
    EXPECT_EQ(LabelText3Parts::getText(0), "");
    EXPECT_EQ(LabelText3Parts::getText(12), "Twelve");
}

TEST_F(LabelTest, ALanguageChangeShowsOnTheNextEnableOnly) {
    auto& label = makeLabel<LabelText4>([](auto& l) {
        l.index1 = 3;
        l.index2 = 4;
    });
    auto& parts = makeLabel<LabelText3Parts>([](auto& l) { l.index1 = 12; });
    // Setting the language does not notify labels that are already shown; they look their texts up
    // again when they are next enabled.
    GameSettings::setLanguage(2);
    EXPECT_EQ(shown(label), "Three Four") << "a shown label keeps its text";
    reshow(label);
    reshow(parts);
    EXPECT_EQ(shown(label), "Drei Vier");
    EXPECT_EQ(shown(parts), "Zwoelf  ");
}

TEST_F(LabelTest, LabelText2TranslatesOnceWhenItStarts) {
    auto& label = makeLabel<LabelText2>([](auto& l) { l.index = 3; });
    // Being enabled is not enough for this label: it writes when the first frame starts it. Start
    // does not run again after a reshow, so the German setting has no effect on it.
    EXPECT_EQ(shown(label), "placeholder");
    engine.runFrame(0.02f);
    EXPECT_EQ(shown(label), "Three");
    GameSettings::setLanguage(2);
    reshow(label);
    engine.runFrame(0.02f);
    EXPECT_EQ(shown(label), "Three");
}

TEST_F(LabelTest, ALabelWritesIntoTheTextOnItsOwnObjectOnly) {
    GameObject& parent = GameObject::create("Parent");
    parent.addComponent<Text>().setText("parent");
    GameObject& o = GameObject::create("Label", parent);
    o.setActive(false);
    // The parent carries a Text and the label's own object has none, so a search that went up the
    // hierarchy would overwrite "parent". The label warns instead.
    o.addComponent<LabelText>().index = 3;
    LogCapture log;
    o.setActive(true);
    EXPECT_EQ(parent.getComponent<Text>()->text(), "parent");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);

    Text& text = o.addComponent<Text>();
    reshow(*o.getComponent<LabelText>());
    EXPECT_EQ(text.text(), "Three") << "the text is looked up again until one is found";
}

class DropDownPopulatorTest : public LabelTest {
protected:
    DropDownPopulator& makePopulator(Dropdown& target, std::vector<int> items) {
        GameObject& o = GameObject::create("Populator");
        auto& populator = o.addComponent<DropDownPopulator>();
        // The populator reads these fields when it starts or when populate is called, so filling
        // them in after the component is added is early enough.
        populator.dropDown = &target;
        populator.items = std::move(items);
        return populator;
    }
    // Created with the fixture itself: the engine of the base class already exists by then, and
    // SetUp has not run yet.
    Dropdown& list = GameObject::create("List").addComponent<Dropdown>();
};

TEST_F(DropDownPopulatorTest, StartFillsAnEmptyListInItemOrderAndSelectsTheFirst) {
    makePopulator(list, {12, 3, 9});
    engine.runFrame(0.02f);
    EXPECT_EQ(list.options(), (Texts{"Twelve", "Three", "Nine"}));
    EXPECT_EQ(list.value(), 0);
}

TEST_F(DropDownPopulatorTest, AListWithOptionsIsNeverRefilled) {
    list.addOptions({"a", "b", "c"});
    list.setValue(2);
    // The list's own options decide, so neither the start nor a direct call adds to them, and the
    // selection stays at 2.
    auto& populator = makePopulator(list, {3, 4});
    engine.runFrame(0.02f);
    populator.populate();
    EXPECT_EQ(list.options(), (Texts{"a", "b", "c"}));
    EXPECT_EQ(list.value(), 2);
}

TEST_F(DropDownPopulatorTest, AFilledListKeepsItsLanguage) {
    auto& populator = makePopulator(list, {3, 4});
    // The first call fills the list in English. The second call and the start in the following
    // frame both find options there and leave them.
    populator.populate();
    GameSettings::setLanguage(2);
    populator.populate();
    engine.runFrame(0.02f);
    EXPECT_EQ(list.options(), (Texts{"Three", "Four"}));
}

TEST_F(DropDownPopulatorTest, EmptyItemsAddNothing) {
    int changes = 0;
    // Counts notifications as well, since an empty item list must not report a change of selection
    // either.
    list.onValueChanged.addListener([&](int) { ++changes; });
    makePopulator(list, {}).populate();
    EXPECT_TRUE(list.options().empty());
    EXPECT_EQ(list.value(), 0);
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace kx
