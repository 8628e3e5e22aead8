/*
 * Tests that a robot record keeps its values, order and sharing when it is written and read
 * through RecordStream or cloned through Utils. Most tests start from the one graph that robot()
 * builds. readBack() turns written bytes into a record again, keysOf() exposes the order of a
 * property table, and collect() gathers object addresses so that a clone can be held against its
 * source.
 */
#include "foundation/core/Utils.h"
#include "platform/serialization/RecordStream.h"
#include "robots/files/CustomKranixRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace kx {
namespace {

using Part = CustomKranixComponentRecord;

// Keys come out in the table's own order and are not sorted, so a comparison also catches keys
// that moved.
std::vector<int32_t> keysOf(const Props& props) {
    std::vector<int32_t> keys;
    for (const auto& [key, text] : props)
        keys.push_back(key);
    return keys;
}

std::shared_ptr<Part> part(int32_t prefab, std::initializer_list<int32_t> keys) {
    auto p = std::make_shared<Part>();
    p->setPrefabIndex(prefab);
    p->setScale(1.5f);
    p->setPos({0.1f, -2.0f, 3.25f});
    p->setEulerAngles({0.0f, 90.0f, -45.0f});
    // Each value is a tenth of its key, about 0.4 under key 4, so a value that ends up under
    // another key can be noticed.
    for (const int32_t key : keys)
        PropertyTable::setFloat(p->props, key, 0.1f * static_cast<float>(key));
    return p;
}

// A saved robot as the editor makes it: keys 6 and 7 were added after 8 and 9 existed.
std::shared_ptr<CustomKranixRecord> robot() {
    auto r = std::make_shared<CustomKranixRecord>();
    r->setPrefabIndex(2);
    // Each value is ten times its key, so key 8 holds 80 although it comes before key 6.
    for (const int32_t key : {0, 1, 2, 3, 4, 5, 8, 9, 6, 7})
        PropertyTable::setInt(r->props, key, key * 10);

    auto wheel = part(11, {0, 1, 2, 3, 4, 6, 7, 8, 9, 14});
    wheel->addChildren({part(12, {0, 4, 5})}); // a thruster on the wheel
    auto spawned = std::make_shared<CustomKranixRecord>();
    spawned->setPrefabIndex(5);
    spawned->setInitHealth(40.0f);
    auto gunA = part(30, {0, 1, 2, 3, 4, 5, 6, 7});
    auto gunB = part(30, {0, 1, 2, 3, 4, 5});
    // One spawn record for two guns: after reading or cloning, both must again point at a single
    // object.
    gunA->setSpawnCustomKranixRecord(spawned);
    gunB->setSpawnCustomKranixRecord(spawned);
    r->children.set(0, {wheel, gunA, gunB});
    // A docking space with an empty list has to come back as an empty list, not go missing.
    r->children.set(1, {});

    for (int i = 0; i < 5; ++i)
        r->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    auto statement = std::make_shared<CustomKranixAILogicStatement>();
    statement->conditions.push_back(std::make_shared<CustomKranixAICondition>());
    statement->conditions[0]->type = 4;
    // A negative integer here and a very small float in the action below check that such values
    // pass through the stream unchanged.
    statement->conditions[0]->intParams = {1, -2};
    statement->conditions[0]->floatParams = {0.5f};
    statement->actions.push_back(std::make_shared<CustomKranixAIAction>());
    statement->actions[0]->type = 7;
    statement->actions[0]->intParams = {3};
    statement->actions[0]->floatParams = {0.1f, 1e-7f};
    // The statement sits in function 1, state 2, away from the first slots, so a shifted index
    // would show up.
    r->aiFunctions[1]->states[2]->description = "chase";
    r->aiFunctions[1]->states[2]->logicStatements.push_back(statement);

    for (int n = 1; n <= 5; ++n) {
        // The sound lists are numbered from 1. Sound n gets audio index n, so lists that changed
        // places can be told apart.
        r->transformSounds(n).push_back(std::make_shared<TransformSound>());
        r->transformSounds(n)[0]->init(n, 0.8f, 0.25f * static_cast<float>(n));
    }
    r->detransformSounds(2).push_back(std::make_shared<TransformSound>());
    r->setPos({1.0f, 2.0f, 3.0f});
    r->setQuaternion({0.0f, 0.70710677f, 0.0f, 0.70710677f});
    r->forwardKey = "W";
    r->motion3Checkbox = true;
    r->camUp = 4.5f;
    r->description = "tank";
    r->sidewaysStabilityForceLevel = 2;
    return r;
}

// A failed read is recorded with its error and gives null. The expectation does not stop the
// calling test, so callers assert the pointer before they use it.
std::shared_ptr<CustomKranixRecord> readBack(const std::vector<uint8_t>& bytes) {
    auto back = RecordStream::read<CustomKranixRecord>(bytes);
    EXPECT_TRUE(back.ok()) << back.error();
    return back.ok() ? back.value() : nullptr;
}

// Every object reachable from a robot, to tell copies from originals.
void collect(const std::shared_ptr<CustomKranixRecord>& r, std::set<const void*>& out);
// Walks a part, its spawn robot and its docked parts. Nothing stops at an object already visited,
// so the graph must be free of loops. An object reached twice, such as the shared spawn robot,
// still counts once because the set holds addresses.
void collect(const std::shared_ptr<Part>& p, std::set<const void*>& out) {
    out.insert(p.get());
    if (p->spawnCustomKranixRecord)
        collect(p->spawnCustomKranixRecord, out);
    for (const auto& list : p->children)
        for (const auto& child : list)
            collect(child, out);
}
// Adds the robot, its parts and the AI and sound objects. A new kind of shared object in the
// record needs a loop here too, or the clone test would not notice it being shared.
void collect(const std::shared_ptr<CustomKranixRecord>& r, std::set<const void*>& out) {
    out.insert(r.get());
    for (const auto& [space, parts] : r->children)
        for (const auto& p : parts)
            collect(p, out);
    for (const auto& f : r->aiFunctions) {
        out.insert(f.get());
        for (const auto& s : f->states) {
            out.insert(s.get());
            for (const auto& st : s->logicStatements) {
                out.insert(st.get());
                for (const auto& c : st->conditions)
                    out.insert(c.get());
                for (const auto& a : st->actions)
                    out.insert(a.get());
            }
        }
    }
    for (int n = 1; n <= 5; ++n) {
        for (const auto& s : r->transformSounds(n))
            out.insert(s.get());
        for (const auto& s : r->detransformSounds(n))
            out.insert(s.get());
    }
}

TEST(RobotRecordTest, WritesAllItsMembersInStreamOrder) {
    const auto graph = RecordStream::toGraph(robot());
    ASSERT_TRUE(graph.ok()) << graph.error();
    const auto& members = graph.value().root()->classInfo->members;
    // The count and the names at three positions pin the stream layout, so adding, removing or
    // moving a member of the record shows here.
    ASSERT_EQ(members.size(), 69u);
    EXPECT_EQ(members.front().name, "prefabIndex");
    EXPECT_EQ(members[3].name, "aiFunctions");
    EXPECT_EQ(members.back().name, "sidewaysStabilityForceLevel");
}

TEST(RobotRecordTest, ReadingAndWritingAgainGivesTheSameBytes) {
    const auto bytes = RecordStream::write(robot());
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    const auto back = readBack(bytes.value());
    ASSERT_TRUE(back);
    // Comparing bytes covers whatever the stream writes without naming each field. Something lost
    // on the first write would be missing from both sides, which is why the next test looks at the
    // values themselves.
    EXPECT_EQ(RecordStream::write(back).value(), bytes.value());
}

TEST(RobotRecordTest, ReadBackKeepsOrderSharingAndTheStreamsStates) {
    const auto back = readBack(RecordStream::write(robot()).value());
    ASSERT_TRUE(back);
    // Keys 8 and 9 still come before 6 and 7: the order is the one of insertion, not of number.
    EXPECT_EQ(keysOf(back->props), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 8, 9, 6, 7}));
    ASSERT_EQ(back->children.size(), 2u);
    EXPECT_EQ(back->children.entries()[1].first, 1);
    EXPECT_TRUE(back->children.find(1)->empty());

    const PartRecords& parts = *back->children.find(0);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(keysOf(parts[0]->props), (std::vector<int32_t>{0, 1, 2, 3, 4, 6, 7, 8, 9, 14}));
    ASSERT_EQ(parts[0]->getChildren().size(), 1u);
    EXPECT_EQ(parts[0]->getChildren()[0].at(0)->getPrefabIndex(), 12);
    EXPECT_TRUE(parts[0]->getPos().exactlyEquals({0.1f, -2.0f, 3.25f}));
    ASSERT_TRUE(parts[1]->getSpawnCustomKranixRecord());
    // This compares pointers, so two equal copies of the spawn robot would fail.
    EXPECT_EQ(parts[1]->getSpawnCustomKranixRecord(), parts[2]->getSpawnCustomKranixRecord());
    EXPECT_EQ(parts[1]->getSpawnCustomKranixRecord()->getInitHealth(), 40.0f);

    // Reading must not add the constructor's ten states to the stream's.
    ASSERT_EQ(back->aiFunctions.size(), 5u);
    for (const auto& f : back->aiFunctions) {
        EXPECT_EQ(f->states.size(), 10u);
        EXPECT_EQ(f->getState(), 0);
    }
    const auto& statements = back->aiFunctions[1]->states[2]->logicStatements;
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0]->conditions.at(0)->intParams, (std::vector<int32_t>{1, -2}));
    EXPECT_EQ(statements[0]->actions.at(0)->floatParams, (std::vector<float>{0.1f, 1e-7f}));
    EXPECT_EQ(back->transformSounds(5).at(0)->getAudioIndex(), 5);
    EXPECT_EQ(back->detransformSounds(2).size(), 1u);
    EXPECT_EQ(back->description, "tank");
}

TEST(RobotRecordTest, AFunctionWithFewerStatesReadsBackWithJustThose) {
    auto f = std::make_shared<CustomKranixAIFunction>();
    // The constructor made ten states and this keeps the first three. If reading kept the
    // constructor's states or added to them, the count below would not be 3.
    f->states.resize(3);
    f->states[2]->description = "flee";
    f->setState(2);
    auto back = RecordStream::read<CustomKranixAIFunction>(RecordStream::write(f).value());
    ASSERT_TRUE(back.ok()) << back.error();
    const auto& read = *back.value();
    ASSERT_EQ(read.states.size(), 3u);
    EXPECT_EQ(read.states[2]->description, "flee");
    EXPECT_EQ(read.getState(), 0); // the current state is not saved
    // The current state must be the first state that was read, not one left over from the
    // constructor.
    EXPECT_EQ(read.getCurrentState(), read.states[0]);
}

TEST(RobotRecordTest, CloneSharesNothingButKeepsItsOwnSharing) {
    const auto original = robot();
    const auto copy = Utils::getClone(original);
    ASSERT_TRUE(copy);
    std::set<const void*> ours, theirs;
    collect(original, ours);
    collect(copy, theirs);
    // Equal counts show that sharing survived: a spawn robot copied once for each gun would make
    // the clone's set larger.
    EXPECT_EQ(ours.size(), theirs.size());
    for (const void* p : theirs)
        EXPECT_EQ(ours.count(p), 0u);

    const PartRecords& parts = *copy->children.find(0);
    EXPECT_EQ(parts[1]->getSpawnCustomKranixRecord(), parts[2]->getSpawnCustomKranixRecord());
    // The checks above concern structure, and equal bytes show that the written values agree as
    // well.
    EXPECT_EQ(RecordStream::write(copy).value(), RecordStream::write(original).value());
}

} // namespace
} // namespace kx
