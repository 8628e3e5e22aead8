/*
 * Converts field values to graph values and back, with the codec chosen at compile time from the
 * C++ type. Container codecs call the codecs of their items, so a nested type such as a map of
 * lists resolves by itself, and record pointers pass on to RecordClass. Writers share class
 * layouts and a few single objects through the context. Readers check the shape of a value before
 * using it and report a mismatch through the context, and the false result travels up through the
 * callers. The schema functions describe the same types without touching a graph.
 */
#pragma once

#include "platform/serialization/NetTypes.h"
#include "platform/serialization/OrderedMap.h"
#include "platform/serialization/RecordContext.h"

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

// How one C++ field type travels in the stream. Each codec gives:
//   type()      the member type its owner's class record declares,
//   typeName()  its assembly-qualified name inside generic arguments,
//   padding()   what fills list slack past the size,
//   write/read  between a field value and a graph value.
// Supported: int32_t, float, bool, std::string (null reads as ""), std::optional<X> (null kept),
// std::shared_ptr<declared record>, std::vector<X> as List`1, OrderedMap<K, V> as Dictionary`2.
template <typename T>
struct RecordCodec;

// The shape of a field's value without the stream's detail: what a text form of a record (such
// as JSON) needs to be turned back into a record. Record layouts are reached lazily through a
// function, so records that nest each other describe themselves without recursion.
struct RecordLayout;
// OrderedMap<std::string, std::vector<int32_t>> gives Dictionary, with key leading to the String
// schema and element to a List schema whose own element leads to Int32. Pointers that do not apply
// to a kind stay null.
struct ValueSchema {
    enum class Kind : uint8_t { Int32, Single, Boolean, String, List, Dictionary, Record };
    Kind kind = Kind::Int32;
    bool nullable = false;
    ValueSchema (*key)() = nullptr;            // Dictionary
    ValueSchema (*element)() = nullptr;        // List item, Dictionary value
    const RecordLayout& (*layout)() = nullptr; // Record
};
// Fields stand in declaration order, the same order as the members of the class record.
struct RecordLayout {
    struct Field {
        std::string name;
        ValueSchema (*schema)();
    };
    std::string name;
    std::vector<Field> fields;
};

// Asks only that R::recordClass() can be called; what it returns is not checked here.
template <typename R>
concept DeclaredRecord = requires {
    R::recordClass();
};

namespace codec {

TypeInfo arrayOf(const TypeInfo& element);
ArrayKind arrayKindOf(const TypeInfo& element);
const char* describe(const NrbfValue& v);
bool isSystemObject(const NrbfValue& v, std::string_view classPrefix);

} // namespace codec

// The last branch in schema, write and read stands for Boolean, so a further primitive type needs
// a branch of its own in all three.
template <PrimitiveType P, typename T>
struct PrimitiveCodec {
    static TypeInfo type() { return {BinaryType::Primitive, P, {}, {}}; }
    static ValueSchema schema() {
        if constexpr (P == PrimitiveType::Int32)
            return {ValueSchema::Kind::Int32};
        else if constexpr (P == PrimitiveType::Single)
            return {ValueSchema::Kind::Single};
        else
            return {ValueSchema::Kind::Boolean};
    }
    // Slack in a primitive array is a zero of the item's own type, while the reference types below
    // use null.
    static NrbfValue padding() { return NrbfValue::ofPrimitive(P, 0); }
    static bool write(const T& v, RecordWriteContext&, NrbfValue& out) {
        if constexpr (P == PrimitiveType::Int32)
            out = NrbfValue::ofInt32(v);
        else if constexpr (P == PrimitiveType::Single)
            out = NrbfValue::ofFloat(v);
        else
            out = NrbfValue::ofBool(v);
        return true;
    }
    static bool read(const NrbfValue& v, T& out, RecordReadContext& ctx) {
        // The type must match exactly, with no conversion: an Int32 in the stream is refused for a
        // float field.
        if (!v.is(P))
            return ctx.fail(fmt::format("expected a primitive of type {}, found {}", static_cast<int>(P),
                                        codec::describe(v)));
        if constexpr (P == PrimitiveType::Int32)
            out = v.asInt32();
        else if constexpr (P == PrimitiveType::Single)
            out = v.asFloat();
        else
            out = v.asBool();
        return true;
    }
};

// The base supplies everything but the type name, which lists and dictionaries need to spell their
// generic arguments.
template <>
struct RecordCodec<int32_t> : PrimitiveCodec<PrimitiveType::Int32, int32_t> {
    static std::string typeName() { return NetTypes::baseType("System.Int32"); }
};
template <>
struct RecordCodec<float> : PrimitiveCodec<PrimitiveType::Single, float> {
    static std::string typeName() { return NetTypes::baseType("System.Single"); }
};
template <>
struct RecordCodec<bool> : PrimitiveCodec<PrimitiveType::Boolean, bool> {
    static std::string typeName() { return NetTypes::baseType("System.Boolean"); }
};

// Every string field becomes its own string object: the game never shares string instances, so
// equal texts are written again rather than referenced.
template <>
struct RecordCodec<std::string> {
    static TypeInfo type() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
    static std::string typeName() { return NetTypes::baseType("System.String"); }
    // Marked nullable because a null is accepted on reading, though the field itself then holds an
    // empty text and is written back as an empty string object.
    static ValueSchema schema() { return {ValueSchema::Kind::String, true}; }
    static NrbfValue padding() { return {}; }
    static bool write(const std::string& v, RecordWriteContext& ctx, NrbfValue& out) {
        out = NrbfValue::ofNode(ctx.graph.addString(v));
        return true;
    }
    static bool read(const NrbfValue& v, std::string& out, RecordReadContext& ctx) {
        if (v.isNull()) {
            out.clear();
            return true;
        }
        if (v.kind != NrbfValue::Kind::Node || v.node->kind != NrbfNode::Kind::String)
            return ctx.fail(fmt::format("expected a string, found {}", codec::describe(v)));
        // Many fields can refer to one string node and each gets its own copy, so the size is put
        // to the context before each copy is made.
        if (!ctx.copy(v.node->text.size()))
            return false;
        out = v.node->text;
        return true;
    }
};

template <typename X>
struct RecordCodec<std::optional<X>> {
    // The declared type is that of X; whether a value is absent shows only in the value itself.
    static TypeInfo type() { return RecordCodec<X>::type(); }
    static std::string typeName() { return RecordCodec<X>::typeName(); }
    static ValueSchema schema() {
        ValueSchema s = RecordCodec<X>::schema();
        s.nullable = true;
        return s;
    }
    static NrbfValue padding() { return {}; }
    static bool write(const std::optional<X>& v, RecordWriteContext& ctx, NrbfValue& out) {
        if (!v) {
            out = NrbfValue();
            return true;
        }
        return RecordCodec<X>::write(*v, ctx, out);
    }
    static bool read(const NrbfValue& v, std::optional<X>& out, RecordReadContext& ctx) {
        // Null is handled before X's codec sees it, so an optional string keeps null apart from an
        // empty text.
        if (v.isNull()) {
            out.reset();
            return true;
        }
        // emplace() puts a fresh X in place and hands it on by reference, so the inner codec fills
        // the optional directly.
        return RecordCodec<X>::read(v, out.emplace(), ctx);
    }
};

template <DeclaredRecord R>
struct RecordCodec<std::shared_ptr<R>> {
    // Calls R::recordClass(), so it must not run while that declaration is still being built;
    // RecordClass::field therefore stores it uncalled.
    static TypeInfo type() {
        const auto& cls = R::recordClass();
        return {BinaryType::Class, PrimitiveType::None, cls.name(), cls.library()};
    }
    static std::string typeName() {
        return NetTypes::qualified(R::recordClass().name(), R::recordClass().library());
    }
    static ValueSchema schema() {
        // The layout is looked up only when the inner function is called, so asking for this
        // schema does not enter recordClass().
        return {ValueSchema::Kind::Record, true, nullptr, nullptr,
                []() -> const RecordLayout& { return R::recordClass().layout(); }};
    }
    static NrbfValue padding() { return {}; }
    // Null, sharing, cycles and depth are all dealt with by the record class, for writing and
    // reading alike.
    static bool write(const std::shared_ptr<R>& v, RecordWriteContext& ctx, NrbfValue& out) {
        return R::recordClass().write(v, ctx, out);
    }
    static bool read(const NrbfValue& v, std::shared_ptr<R>& out, RecordReadContext& ctx) {
        return R::recordClass().read(v, out, ctx);
    }
};

// The base library's List<T>: _items (length = capacity as grown by adding one at a time),
// _size, _version (one change per add). Every empty list of one item type shares the one
// zero-length array, as the base library's lists do.
template <typename E>
struct RecordCodec<std::vector<E>> {
    // The item's qualified name sits in double brackets, the outer pair around the argument list
    // and the inner around the one argument.
    static std::string className() {
        return fmt::format("{}[[{}]]", NetTypes::listClass, RecordCodec<E>::typeName());
    }
    static TypeInfo type() { return {BinaryType::SystemClass, PrimitiveType::None, className(), {}}; }
    static std::string typeName() { return NetTypes::baseType(className()); }
    static ValueSchema schema() { return {ValueSchema::Kind::List, true, nullptr, &RecordCodec<E>::schema}; }
    static NrbfValue padding() { return {}; }

    static bool write(const std::vector<E>& v, RecordWriteContext& ctx, NrbfValue& out) {
        // Function statics of a template exist once per item type, so each name is built a single
        // time.
        static const std::string name = className();
        static const std::string emptyKey = "empty " + name;
        const ClassInfo* cls = ctx.classInfo(name, [&] {
            ClassInfo info{name, {}, true, {}};
            info.members = {{"_items", codec::arrayOf(RecordCodec<E>::type())},
                            {"_size", RecordCodec<int32_t>::type()},
                            {"_version", RecordCodec<int32_t>::type()}};
            return info;
        });
        NrbfNode* list = ctx.graph.addObject(cls);
        const auto count = static_cast<int32_t>(v.size());
        // Looking up a missing key yields null, which marks the first empty list of this item type
        // in the context. The slot is filled only when count is 0, a case in which no item is
        // written in between.
        NrbfNode*& empty = ctx.singletons[emptyKey];
        NrbfNode* items = count == 0 ? empty : nullptr;
        if (items == nullptr) {
            static const TypeInfo element = RecordCodec<E>::type();
            items = ctx.graph.addArray(codec::arrayKindOf(element), element);
            // Sized to the capacity before any item is written, so items go in by index and slots
            // past the count keep the padding. With a capacity of 8 for 5 items, slots 5 to 7 are
            // slack.
            items->values.resize(static_cast<size_t>(NetTypes::listCapacity(count)),
                                 RecordCodec<E>::padding());
            for (size_t i = 0; i < v.size(); ++i)
                if (!RecordCodec<E>::write(v[i], ctx, items->values[i]))
                    return false;
            if (count == 0)
                empty = items;
        }
        // The order follows the member list above: _items, _size, _version. Size and version are
        // equal because each add counts once in both.
        list->values = {NrbfValue::ofNode(items), NrbfValue::ofInt32(count), NrbfValue::ofInt32(count)};
        out = NrbfValue::ofNode(list);
        return true;
    }

    static bool read(const NrbfValue& v, std::vector<E>& out, RecordReadContext& ctx) {
        out.clear();
        if (v.isNull())
            return true;
        // Only the generic class is checked here; wrong items are caught by the item codec as each
        // one is read.
        if (!codec::isSystemObject(v, NetTypes::listClass))
            return ctx.fail(fmt::format("expected a list, found {}", codec::describe(v)));
        const NrbfValue* items = v.node->member("_items");
        const NrbfValue* size = v.node->member("_size");
        if (size == nullptr || !size->is(PrimitiveType::Int32))
            return ctx.fail("list without a size");
        const int32_t count = size->asInt32();
        // An empty list is accepted before _items is looked at, so its array may be missing or
        // null.
        if (count == 0)
            return true;
        if (items == nullptr || items->kind != NrbfValue::Kind::Node ||
            items->node->kind != NrbfNode::Kind::Array)
            return ctx.fail("list without an item array");
        // The negative test must come before the cast, which would turn -1 into a huge unsigned
        // number. A size of 3 over 4 slots reads the first three, while a size of 5 fails.
        if (count < 0 || static_cast<size_t>(count) > items->node->values.size())
            return ctx.fail(
                fmt::format("list size {} beyond its {} items", count, items->node->values.size()));
        // Put to the context before the resize, so a refusal comes before the memory is taken. It
        // counts the items themselves; text inside them is counted by their own codec.
        if (!ctx.copy(static_cast<size_t>(count) * sizeof(E)))
            return false;
        out.resize(static_cast<size_t>(count));
        for (size_t i = 0; i < out.size(); ++i)
            if (!RecordCodec<E>::read(items->node->values[i], out[i], ctx))
                return false;
        return true;
    }
};

// The base library's Dictionary<K, V> as it saves itself: Version (one change per add),
// Comparer (the key type's default comparer, one shared object), HashSize (bucket count as grown
// one add at a time) and, once anything was added, KeyValuePairs in insertion order.
template <typename K, typename V>
struct RecordCodec<OrderedMap<K, V>> {
    // Shared by the dictionary class and its pair class, so both names carry the same key and
    // value types in the same order.
    static std::string arguments() {
        return fmt::format("[[{}],[{}]]", RecordCodec<K>::typeName(), RecordCodec<V>::typeName());
    }
    static std::string className() { return fmt::format("{}{}", NetTypes::dictionaryClass, arguments()); }
    static std::string pairClass() { return "System.Collections.Generic.KeyValuePair`2" + arguments(); }
    static TypeInfo type() { return {BinaryType::SystemClass, PrimitiveType::None, className(), {}}; }
    static std::string typeName() { return NetTypes::baseType(className()); }
    static ValueSchema schema() {
        return {ValueSchema::Kind::Dictionary, true, &RecordCodec<K>::schema, &RecordCodec<V>::schema};
    }
    static NrbfValue padding() { return {}; }

    static bool write(const OrderedMap<K, V>& map, RecordWriteContext& ctx, NrbfValue& out) {
        const auto count = static_cast<int32_t>(map.size());
        static const std::string name = className();
        // A dictionary without entries has three members and a filled one four. Both carry the
        // same class name, so the two layouts need separate keys in the context.
        static const std::string emptyName = name + " empty";
        static const std::string pair = pairClass();
        const TypeInfo pairType{BinaryType::SystemClass, PrimitiveType::None, pair, {}};
        const ClassInfo* cls = ctx.classInfo(count == 0 ? emptyName : name, [&] {
            ClassInfo info{name, {}, true, {}};
            // The member is declared as the interface, while the object stored in it is the
            // concrete comparer made by comparer().
            const TypeInfo comparer{BinaryType::SystemClass,
                                    PrimitiveType::None,
                                    fmt::format("System.Collections.Generic.IEqualityComparer`1[[{}]]",
                                                RecordCodec<K>::typeName()),
                                    {}};
            info.members = {{"Version", RecordCodec<int32_t>::type()},
                            {"Comparer", comparer},
                            {"HashSize", RecordCodec<int32_t>::type()}};
            if (count > 0)
                info.members.push_back({"KeyValuePairs", codec::arrayOf(pairType)});
            return info;
        });
        NrbfNode* dict = ctx.graph.addObject(cls);
        // The indices follow the member list above: 0 Version, 1 Comparer, 2 HashSize and, for a
        // filled map only, 3 KeyValuePairs.
        dict->values[0] = NrbfValue::ofInt32(count);
        dict->values[1] = NrbfValue::ofNode(comparer(ctx));
        dict->values[2] = NrbfValue::ofInt32(NetTypes::hashSize(count));
        if (count > 0) {
            const ClassInfo* pairCls = ctx.classInfo(pair, [&] {
                return ClassInfo{
                    pair, {}, true, {{"key", RecordCodec<K>::type()}, {"value", RecordCodec<V>::type()}}};
            });
            NrbfNode* pairs = ctx.graph.addArray(ArrayKind::Binary, pairType);
            // Exactly one slot per entry: unlike a list's array, this one has no slack, and the
            // reader accepts none.
            pairs->values.resize(map.size());
            size_t i = 0;
            for (const auto& [key, value] : map) {
                NrbfNode* p = ctx.graph.addObject(pairCls);
                // Pairs are value types, so the writer places them inside the array and does not
                // queue them as objects of their own.
                p->inlineValue = true;
                if (!RecordCodec<K>::write(key, ctx, p->values[0]) ||
                    !RecordCodec<V>::write(value, ctx, p->values[1]))
                    return false;
                pairs->values[i++] = NrbfValue::ofNode(p);
            }
            dict->values[3] = NrbfValue::ofNode(pairs);
        }
        out = NrbfValue::ofNode(dict);
        return true;
    }

    // Version and Comparer are not looked at. The entries come from the pair array alone, and its
    // order becomes the map's insertion order.
    static bool read(const NrbfValue& v, OrderedMap<K, V>& out, RecordReadContext& ctx) {
        out.clear();
        if (v.isNull())
            return true;
        if (!codec::isSystemObject(v, NetTypes::dictionaryClass))
            return ctx.fail(fmt::format("expected a dictionary, found {}", codec::describe(v)));
        const NrbfValue* hashSize = v.node->member("HashSize");
        if (hashSize == nullptr || !hashSize->is(PrimitiveType::Int32))
            return ctx.fail("dictionary without a hash size");
        if (hashSize->asInt32() == 0) // the base library ignores any pairs then
            return true;
        const NrbfValue* pairs = v.node->member("KeyValuePairs");
        if (pairs == nullptr || pairs->kind != NrbfValue::Kind::Node ||
            pairs->node->kind != NrbfNode::Kind::Array)
            return ctx.fail("dictionary with a hash size but no pairs");
        // Counts the whole array at once, before the first entry is added; texts and nested
        // containers are counted by their own codecs.
        if (!ctx.copy(pairs->node->values.size() * sizeof(typename OrderedMap<K, V>::Entry)))
            return false;
        for (const NrbfValue& p : pairs->node->values) {
            // A null slot gives no node to ask, so it ends in the same error as a pair that lacks
            // a member. The pair's class name is not checked.
            const NrbfValue* key = p.kind == NrbfValue::Kind::Node ? p.node->member("key") : nullptr;
            const NrbfValue* value = p.kind == NrbfValue::Kind::Node ? p.node->member("value") : nullptr;
            if (key == nullptr || value == nullptr)
                return ctx.fail("dictionary pair without key and value");
            // Fresh values for each pair, so nothing carries over from the pair before.
            K k{};
            V x{};
            if (!RecordCodec<K>::read(*key, k, ctx) || !RecordCodec<V>::read(*value, x, ctx))
                return false;
            // add() refuses an existing key, so a repeated key fails the read where set() would
            // silently keep the later value.
            if (!out.add(k, std::move(x)))
                return ctx.fail("dictionary key repeated");
        }
        return true;
    }

private:
    // The name depends on the key type alone, so maps with the same key type share one comparer
    // within a context, whatever their values are. The object has no members, and its class name
    // serves as the key for both the shared object and its layout.
    static NrbfNode* comparer(RecordWriteContext& ctx) {
        static const std::string name = fmt::format(
            "System.Collections.Generic.GenericEqualityComparer`1[[{}]]", RecordCodec<K>::typeName());
        NrbfNode*& node = ctx.singletons[name];
        if (node == nullptr)
            node = ctx.graph.addObject(ctx.classInfo(name, [&] { return ClassInfo{name, {}, true, {}}; }));
        return node;
    }
};

} // namespace kx
