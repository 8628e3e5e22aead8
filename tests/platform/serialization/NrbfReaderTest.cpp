/*
 * Feeds hand-written binary object streams to the reader and checks both the graph it builds and
 * the errors it reports. The helpers compose bytes through ByteWriter: header() starts a stream,
 * unitStream() makes one complete valid message, and withHeader(), i32() and join() assemble short
 * faulty ones. The byte-level string format is tested separately with ByteReader, as the record
 * tests depend on it. The last tests cover input that is well formed at the start but asks for too
 * much memory or depth.
 */
#include "platform/serialization/NrbfReader.h"
#include "platform/serialization/ByteReader.h"
#include "platform/serialization/ByteWriter.h"
#include "platform/serialization/NrbfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

// The enum is scoped, so it needs a cast before it can go into a byte list or to u8().
constexpr uint8_t tag(RecordType t) {
    return static_cast<uint8_t>(t);
}

// The first number names the root object, here id 1. Streams built on this header must define an
// object with that id, or reading fails at the end with a missing root.
void header(ByteWriter& w) {
    w.u8(tag(RecordType::Header));
    w.i32(1);
    w.i32(-1);
    w.i32(1);
    w.i32(0);
}

// A small hand-built stream: a library, a class with member types, a string written once and
// referenced, a forward reference to a string array holding a run of nulls, a second object of
// the class through ClassWithId under a negative id, a library in mid-stream, then trailing bytes.
std::vector<uint8_t> unitStream(bool trailing = true) {
    // Ids are chosen by hand and must match across records: 1 is the root Unit, 2 its library, 3
    // the string "Rex", 4 the tag array, 5 the string "a", -6 the second Unit and 7 the unused
    // library. Changing one means changing each reference to it.
    ByteWriter w;
    header(w);
    w.u8(tag(RecordType::BinaryLibrary));
    w.i32(2);
    w.string("Game.Data, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    w.u8(tag(RecordType::ClassWithMembersAndTypes));
    w.i32(1);
    w.string("Unit");
    w.i32(6);
    for (const char* name : {"name", "alias", "health", "ratio", "tags", "next"})
        w.string(name);
    for (BinaryType t : {BinaryType::String, BinaryType::String, BinaryType::Primitive, BinaryType::Primitive,
                         BinaryType::StringArray, BinaryType::Class})
        w.u8(static_cast<uint8_t>(t));
    // Extra type details follow in member order, only for the members that need them: the two
    // primitives give their primitive type, and the class member gives a class name and library
    // id. String and string array members add nothing here.
    w.u8(static_cast<uint8_t>(PrimitiveType::Int32));
    w.u8(static_cast<uint8_t>(PrimitiveType::Single));
    w.string("Unit");
    w.i32(2);
    w.i32(2); // library of Unit
    // Member values start here and must follow the order of the names above, as nothing in the
    // stream labels them.
    w.u8(tag(RecordType::BinaryObjectString));
    w.i32(3);
    w.string("Rex");
    w.u8(tag(RecordType::MemberReference));
    w.i32(3);
    // Primitive members are stored bare, without a record tag, because the class layout already
    // gives their type.
    w.i32(42);
    w.f32(0.5f);
    // Ids 4 and -6 are defined only further down, so the reader has to keep these slots open and
    // fill them later.
    w.u8(tag(RecordType::MemberReference));
    w.i32(4);
    w.u8(tag(RecordType::MemberReference));
    w.i32(-6);
    w.u8(tag(RecordType::ArraySingleString));
    w.i32(4);
    // Four slots are filled by three records: one string, a run of two nulls and a reference, 1 +
    // 2 + 1 = 4.
    w.i32(4);
    w.u8(tag(RecordType::BinaryObjectString));
    w.i32(5);
    w.string("a");
    w.u8(tag(RecordType::ObjectNullMultiple256));
    w.u8(2);
    w.u8(tag(RecordType::MemberReference));
    w.i32(3);
    w.u8(tag(RecordType::BinaryLibrary));
    w.i32(7);
    w.string("Other, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
    // The first number is the new object's id, the second the id of the object whose class layout
    // it reuses. No names or types are repeated, so the six values follow at once.
    w.u8(tag(RecordType::ClassWithId));
    w.i32(-6);
    w.i32(1);
    w.u8(tag(RecordType::ObjectNull));
    w.u8(tag(RecordType::ObjectNull));
    w.i32(-1);
    w.f32(-3e-05f);
    w.u8(tag(RecordType::ObjectNull));
    w.u8(tag(RecordType::ObjectNull));
    w.u8(tag(RecordType::MessageEnd));
    if (trailing)
        for (uint8_t b : {0xde, 0xad, 0x00, 0x07})
            w.u8(b);
    return w.take();
}

TEST(ByteStream, StringLengthsUseSevenBitGroups) {
    // The sizes sit on both sides of the steps in prefix length: seven bits reach 127 and fourteen
    // reach 16383. For example, 300 is written as 0xac 0x02, low group first, with the top bit
    // meaning that more follows.
    for (size_t n : {0u, 127u, 128u, 300u, 20000u}) {
        ByteWriter w;
        w.string(std::string(n, 'x'));
        const size_t prefix = n < 128 ? 1 : n < 16384 ? 2 : 3;
        ASSERT_EQ(w.data().size(), n + prefix);
        ByteReader r(w.data());
        std::string s;
        ASSERT_TRUE(r.string(s));
        EXPECT_EQ(s.size(), n);
        EXPECT_EQ(r.remaining(), 0u);
    }
}

TEST(ByteStream, BadLengthsFailWithoutReadingPastTheEnd) {
    const std::vector<std::vector<uint8_t>> cases = {
        {0x05, 'a', 'b'},                     // longer than what is left
        {0xff, 0xff, 0xff, 0xff, 0x7f},       // beyond a signed 32-bit count
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, // six groups
        {0x80},                               // cut inside the count
    };
    for (const auto& bytes : cases) {
        ByteReader r(bytes);
        std::string s;
        EXPECT_FALSE(r.string(s));
        // A failed read puts the position back to the start, even when the count itself was read
        // before the failure was found.
        EXPECT_EQ(r.position(), 0u);
    }
    // Three bytes cannot hold a four-byte integer.
    ByteReader r(std::vector<uint8_t>{1, 2, 3});
    int32_t v = 0;
    EXPECT_FALSE(r.i32(v));
}

TEST(NrbfReader, ReadsHandBuiltStreamFieldByField) {
    const auto bytes = unitStream();
    auto result = NrbfReader::read(bytes);
    ASSERT_TRUE(result.ok()) << result.error();
    const NrbfNode* unit = result.value().root();
    ASSERT_TRUE(unit->isObject("Unit"));
    EXPECT_EQ(unit->classInfo->library, "Game.Data, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    const NrbfValue* name = unit->member("name");
    const NrbfValue* alias = unit->member("alias");
    ASSERT_EQ(name->node->text, "Rex");
    // Pointers are compared, not text, so a reader that made a second "Rex" would fail.
    EXPECT_EQ(alias->node, name->node); // a string by reference is the same string object
    EXPECT_EQ(unit->member("health")->asInt32(), 42);
    EXPECT_EQ(unit->member("ratio")->asFloat(), 0.5f);

    const NrbfNode* tags = unit->member("tags")->node;
    ASSERT_EQ(tags->kind, NrbfNode::Kind::Array);
    ASSERT_EQ(tags->values.size(), 4u);
    EXPECT_EQ(tags->values[0].node->text, "a");
    EXPECT_TRUE(tags->values[1].isNull());
    EXPECT_TRUE(tags->values[2].isNull());
    EXPECT_EQ(tags->values[3].node, name->node);

    const NrbfNode* next = unit->member("next")->node;
    ASSERT_TRUE(next->isObject("Unit"));
    // Both objects must share one class description, which shows that ClassWithId looks the layout
    // up and does not copy it.
    EXPECT_EQ(next->classInfo, unit->classInfo);
    EXPECT_TRUE(next->member("name")->isNull());
    EXPECT_EQ(next->member("health")->asInt32(), -1);
    // Comparing bits demands the exact float that was written, with no tolerance.
    EXPECT_EQ(std::bit_cast<uint32_t>(next->member("ratio")->asFloat()), std::bit_cast<uint32_t>(-3e-05f));
}

TEST(NrbfReader, BytesAfterMessageEndAreIgnored) {
    auto clean = NrbfReader::read(unitStream(false));
    auto tail = NrbfReader::read(unitStream(true));
    ASSERT_TRUE(clean.ok() && tail.ok());
    // Writing both graphs out again compares their whole content in one step.
    EXPECT_EQ(NrbfWriter::write(clean.value()).value(), NrbfWriter::write(tail.value()).value());
}

TEST(NrbfReader, EveryTruncationIsAnError) {
    // Built without the trailing bytes, since a cut inside those would still leave a complete
    // message and read successfully. The loop starts at 0, so empty input is covered, and stops
    // one byte short of the full stream.
    const auto bytes = unitStream(false);
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto r = NrbfReader::read(std::span(bytes.data(), n));
        EXPECT_FALSE(r.ok()) << n;
        EXPECT_FALSE(r.error().empty());
    }
}

// One faulty stream for the table in RejectsBadInput: what labels a failure, and error is a piece
// of text that the message must contain, not the whole message.
struct BadStream {
    const char* what;
    std::vector<uint8_t> body; // after the header
    const char* error;
};

// Gives the body a valid header, so that the error comes from the record under test and not from
// the start of the stream.
std::vector<uint8_t> withHeader(const std::vector<uint8_t>& body) {
    ByteWriter w;
    header(w);
    std::vector<uint8_t> out = w.take();
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> i32(int32_t v) {
    ByteWriter w;
    w.i32(v);
    return w.take();
}

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(NrbfReader, RejectsBadInput) {
    const uint8_t end = tag(RecordType::MessageEnd);
    // Each row breaks one rule. The null run, for instance, claims 3 slots in an array of 2, and
    // the last row defines only object 2 while the header names 1 as root. Array lengths are
    // checked against the bytes that remain, so the huge ones must be refused by that check.
    const std::vector<BadStream> cases = {
        {"unknown record", {21, 0, 0}, "unsupported record type 21"},
        {"null at top level", {tag(RecordType::ObjectNull), end}, "cannot stand on its own"},
        {"unresolved reference",
         join({{tag(RecordType::ArraySingleObject)},
               i32(1),
               i32(1),
               {tag(RecordType::MemberReference)},
               i32(9),
               {end}}),
         "never defines"},
        {"array longer than the stream",
         join({{tag(RecordType::ArraySinglePrimitive)}, i32(1), i32(1000000), {8}, {end}}),
         "exceeds the bytes left"},
        {"huge object array", join({{tag(RecordType::ArraySingleObject)}, i32(1), i32(0x7fffffff), {end}}),
         "exceeds the bytes left"},
        {"null run past the array",
         join({{tag(RecordType::ArraySingleObject)},
               i32(1),
               i32(2),
               {tag(RecordType::ObjectNullMultiple256), 3},
               {end}}),
         "overflows"},
        {"duplicate id",
         join({{tag(RecordType::BinaryObjectString)},
               i32(1),
               {1, 'a'},
               {tag(RecordType::BinaryObjectString)},
               i32(1),
               {1, 'b'},
               {end}}),
         "used twice"},
        {"unknown class metadata", join({{tag(RecordType::ClassWithId)}, i32(1), i32(5), {end}}), "metadata"},
        {"missing root", join({{tag(RecordType::BinaryObjectString)}, i32(2), {1, 'a'}, {end}}),
         "root object 1"},
    };
    for (const BadStream& c : cases) {
        auto r = NrbfReader::read(withHeader(c.body));
        // Fatal, because error() on the next line is meant for a failed result.
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
    }
    auto noHeader = NrbfReader::read(std::vector<uint8_t>{tag(RecordType::MessageEnd)});
    EXPECT_NE(noHeader.error().find("not a header"), std::string::npos);
}

// Each array claims nearly all the bytes left as its length and fills it with one run of nulls:
// a stream of a megabyte would ask for gigabytes of slots.
TEST(NrbfReader, BoundsTheSlotsOfAllArrays) {
    // A single array of 1048576 slots passes the check against the bytes left. It is the sum over
    // all ten that has to be refused.
    constexpr int32_t length = 1 << 20;
    constexpr int arrays = 10;
    ByteWriter w;
    header(w);
    for (int i = 0; i < arrays; ++i) {
        w.u8(tag(RecordType::ArraySingleObject));
        w.i32(i + 1);
        w.i32(length);
        w.u8(tag(RecordType::ObjectNullMultiple));
        w.i32(length);
    }
    w.u8(tag(RecordType::BinaryObjectString)); // the bytes that let every length pass
    w.i32(arrays + 1);
    // Placed last so that its bytes still lie ahead when each array's length is read. It is 1000
    // longer than one array, which keeps all ten lengths below what is left.
    w.string(std::string(length + 1000, 'x'));
    w.u8(tag(RecordType::MessageEnd));
    // Counts how many such arrays the total allowance would cover. If slotsPerByte or minSlots is
    // raised until ten fit, the assertion below reports that this stream no longer tests the
    // limit.
    const size_t fits = (w.data().size() * NrbfReader::slotsPerByte + NrbfReader::minSlots) / length;
    ASSERT_LT(fits, static_cast<size_t>(arrays));

    auto r = NrbfReader::read(w.data());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("arrays of more slots in all than a stream of"), std::string::npos) << r.error();
}

TEST(NrbfReader, BoundsNesting) {
    // Value-type objects nested in place, each holding the next: deeper than the bound is refused.
    ByteWriter w;
    // Each object's only member holds the next object's record directly. The stream just stops
    // after the last one, so the check for "deeper" also shows that the depth limit acts before
    // the reader runs out of bytes.
    header(w);
    for (int i = 0; i < NrbfReader::maxDepth + 2; ++i) {
        w.u8(tag(RecordType::SystemClassWithMembersAndTypes));
        w.i32(-1 - i);
        w.string("Box");
        w.i32(1);
        w.string("inner");
        w.u8(static_cast<uint8_t>(BinaryType::Object));
    }
    auto r = NrbfReader::read(w.data());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("deeper"), std::string::npos) << r.error();
}

} // namespace
} // namespace kx
