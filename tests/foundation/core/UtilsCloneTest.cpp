/*
 * Checks that Utils::getClone makes a deep copy of a graph of records, from a single root and from
 * a list. Statement and Function describe their fields through recordClass, sample wires them into
 * a graph with a shared node, and the tests then change the copy and read the source. Sharing
 * inside the graph must survive the copy, while nothing may be shared between copy and source.
 */
#include "foundation/core/Utils.h"
#include "platform/serialization/OrderedMap.h"
#include "platform/serialization/RecordClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {

struct Statement {
    int32_t kind = 0;
    OrderedMap<int32_t, std::string> props;
    static const RecordClass<Statement>& recordClass() {
        // A function-local static: built on the first call and then kept, so the returned
        // reference stays valid.
        static const auto cls = RecordClass<Statement>("TestStatement")
                                    .field("kind", &Statement::kind)
                                    .field("props", &Statement::props);
        return cls;
    }
};

struct Function {
    std::string description;
    std::vector<std::shared_ptr<Statement>> statements;
    // This pointer and the next may name a record that is also in statements; sample points both
    // at entry 0.
    std::shared_ptr<Statement> first;
    std::shared_ptr<Statement> again;
    static const RecordClass<Function>& recordClass() {
        static const auto cls = RecordClass<Function>("TestFunction")
                                    .field("description", &Function::description)
                                    .field("statements", &Function::statements)
                                    .field("first", &Function::first)
                                    .field("again", &Function::again);
        return cls;
    }
};

std::shared_ptr<Function> sample() {
    auto f = std::make_shared<Function>();
    f->description = "attack";
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_shared<Statement>();
        s->kind = i;
        s->props.set(0, "0.1");
        f->statements.push_back(s);
    }
    f->first = f->statements[0];
    f->again = f->statements[0];
    return f;
}

TEST(UtilsCloneTest, CopySharesNothingAndKeepsItsShape) {
    const auto source = sample();
    const auto copy = Utils::getClone(source);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source);
    ASSERT_EQ(copy->statements.size(), 3u);
    EXPECT_NE(copy->statements[0], source->statements[0]);
    // Two fields naming one record name one new record in the copy.
    EXPECT_EQ(copy->first, copy->again);
    EXPECT_EQ(copy->first, copy->statements[0]);

    copy->description = "flee";
    copy->statements[1]->kind = 99;
    copy->statements[1]->props.set(0, "7");
    // Shortens the copy's list to two entries; the source must still have three.
    copy->statements.pop_back();
    EXPECT_EQ(source->description, "attack");
    EXPECT_EQ(source->statements.size(), 3u);
    EXPECT_EQ(source->statements[1]->kind, 1);
    EXPECT_EQ(Utils::getClone(source)->statements[1]->props.size(), 1u);
}

// A null root is no error and gives a null copy back.
TEST(UtilsCloneTest, NothingToCopyGivesNone) {
    EXPECT_EQ(Utils::getClone(std::shared_ptr<Function>()), nullptr);
}

} // namespace
} // namespace kx

namespace kx {
namespace {

TEST(UtilsClone, AListOfRecordsIsCopiedAsOneGraph) {
    auto shared = std::make_shared<Statement>();
    shared->kind = 4;
    // One record sits at positions 0 and 2, so the copy must hold one new record at both, and a
    // change to it must leave the original's kind at 4.
    const std::vector<std::shared_ptr<Statement>> list = {shared, std::make_shared<Statement>(), shared};
    const auto copy = Utils::getClone(list);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[0], copy[2]);
    EXPECT_NE(copy[0], shared);
    copy[0]->kind = 9;
    EXPECT_EQ(shared->kind, 4);
    EXPECT_TRUE(Utils::getClone(std::vector<std::shared_ptr<Statement>>{}).empty());
}

} // namespace
} // namespace kx
