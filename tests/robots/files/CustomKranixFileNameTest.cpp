/*
 * Feeds a table of names to CustomKranixFileName::check and compares the text id and ok flag it
 * returns with the expected ones. An id of 0 stands for an accepted name, and ok has to agree with
 * it. The empty name has an id apart from the other refusals.
 */
#include "robots/files/CustomKranixFileName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kx {
namespace {

struct NameCase {
    std::string name;
    int textId;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase. Escaping keeps a NUL or tab readable in the output.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.name);
}

class RobotName : public testing::TestWithParam<NameCase> {};

TEST_P(RobotName, IsRefusedWithTheSaveDialogsText) {
    const auto check = CustomKranixFileName::check(GetParam().name);
    EXPECT_EQ(check.textId, GetParam().textId) << check.reason;
    EXPECT_EQ(check.ok(), GetParam().textId == 0);
}

constexpr int kGood = 0;
constexpr int kEmpty = CustomKranixFileName::emptyNameTextId;
constexpr int kBad = CustomKranixFileName::invalidNameTextId;

// maxLength characters pass and one more fails. Without the explicit length 3, the name with the
// NUL would be just "a".
INSTANTIATE_TEST_SUITE_P(
    Names, RobotName,
    testing::Values(NameCase{"Zuviv Ozodar", kGood}, NameCase{"Tank 2.0", kGood}, NameCase{".hidden", kGood},
                    NameCase{"Ozodár ロボ", kGood},
                    NameCase{std::string(CustomKranixFileName::maxLength, 'a'), kGood}, NameCase{"", kEmpty},
                    NameCase{".", kBad}, NameCase{"..", kBad}, NameCase{"a/b", kBad}, NameCase{"a\\b", kBad},
                    NameCase{std::string("a\0b", 3), kBad}, NameCase{"tab\there", kBad},
                    NameCase{"del\x7f", kBad}, NameCase{"a:b", kBad}, NameCase{"a*", kBad},
                    NameCase{"a?", kBad}, NameCase{"say \"hi\"", kBad}, NameCase{"<a>", kBad},
                    NameCase{"a|b", kBad}, NameCase{"trailing.", kBad}, NameCase{"trailing ", kBad},
                    NameCase{"Tank-IMEG.jpg", kBad}, NameCase{"Tank-imeg.JPG", kBad},
                    NameCase{"my-IMEG.jpg.bak", kBad}, NameCase{"Tank.meta", kBad},
                    NameCase{"a.meta.b", kBad}, NameCase{"Tank.tmp-12-3", kBad},
                    NameCase{std::string(CustomKranixFileName::maxLength + 1, 'a'), kBad}));

} // namespace
} // namespace kx
