/*
 * Turns a graph of stream nodes into JSON text and JSON text back into a graph. Going out, Dumper
 * walks the graph from its root, charges an output budget on the way and builds a JSON tree that
 * is printed at the end. Coming in, the raw text is scanned for its shape, parsed, and then walked
 * by Builder side by side with a record layout, which supplies the types JSON lacks. Both walkers
 * return false at the first failure and keep that message for error(). Ids are given out in
 * printing order, and on reading a "$ref" must follow the object that carries its "$id".
 */
#include "platform/serialization/RecordJson.h"

#include "platform/serialization/NetTypes.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace kx {
namespace {

using Json = nlohmann::ordered_json;

// Bounds the recursion of Dumper and Builder. The text limit below follows from it: 2 * 512 + 2 =
// 1026 open brackets.
constexpr int maxJsonDepth = 512;
// Brackets of the JSON text: the dump's form nests a record's values at most two levels per
// record level (a dictionary's pair array, then the pair).
constexpr size_t maxJsonTextDepth = 2 * maxJsonDepth + 2;
// A record object holds its fields and "$id"; only hostile text holds more keys, and the JSON
// library's ordered objects search their keys one by one as they fill.
constexpr size_t maxJsonObjectKeys = 1024;
// What an error text shows of an offending value.
constexpr size_t excerptChars = 80;
// Dump output estimate per value past its own text: separator, newline, key quotes.
constexpr int64_t dumpValueBytes = 8;
// Matches the indent of 2 passed to the printer in dump(). A value at depth 3 is charged 8 + 2 * 3
// = 14 bytes before its own text.
constexpr int64_t dumpIndentBytes = 2;
// The widest double that still rounds to a finite float: halfway between the largest float and
// the next power of two.
constexpr double floatRoundingLimit = 0x1.ffffffp127;

// Refuses text nested or spread beyond what a record's JSON form can hold before the JSON library
// builds it. Brackets inside strings do not count; the parser judges the rest.
std::string checkJsonShape(std::string_view json) {
    std::vector<size_t> keys; // per open bracket: keys so far, or `array`
    // Marks an array's entry. It is tested before the key count is raised, so the marker itself is
    // not incremented and cannot wrap to zero.
    constexpr size_t array = static_cast<size_t>(-1);
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and a bracket or
            // colon after it is not misread.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Tested before the push, so 1026 open brackets pass and the next one is refused.
            if (keys.size() >= maxJsonTextDepth)
                return fmt::format("JSON nested deeper than {}", maxJsonTextDepth);
            keys.push_back(c == '[' ? array : 0);
        } else if ((c == ']' || c == '}') && !keys.empty()) {
            // Closers are not matched against the kind of their opener, and stray ones are
            // ignored: such text reaches the parser, which rejects it.
            keys.pop_back();
        } else if (c == ':' && !keys.empty() && keys.back() != array && ++keys.back() > maxJsonObjectKeys) {
            // Keys are counted by the colons outside strings, so the 1025th key of one object ends
            // the scan. Duplicate keys count too.
            return fmt::format("a JSON object with more than {} keys", maxJsonObjectKeys);
        }
    }
    return {};
}

// Bytes a string takes as JSON text, escapes included.
int64_t jsonTextBytes(const std::string& s) {
    int64_t bytes = 2;
    for (const char c : s)
        bytes += c == '"' || c == '\\' ? 2 : static_cast<unsigned char>(c) < 0x20 ? 6 : 1;
    return bytes;
}

// The first bytes of a text, at most n and never part of a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view s, size_t n) {
    if (s.size() <= n)
        return s;
    // s[n] is the first byte left out. If it is a UTF-8 continuation byte the cut falls inside a
    // character, so the cut moves back to that character's lead byte. For "aé" (61 c3 a9) and n =
    // 2, s[2] is a9, n becomes 1 and the result is "a".
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80)
        --n;
    return s.substr(0, n);
}

// A short excerpt of a JSON value for error texts: the first excerptChars characters, walked no
// deeper than it prints, so a deep or huge value costs no more than its excerpt.
class Excerpt {
public:
    static std::string of(const Json& j) {
        Excerpt e;
        e.add(j);
        // Both tests are needed: the last piece added may run past the limit, and a value may have
        // been cut while the text is still short.
        if (e.text_.size() <= excerptChars && !e.cut_)
            return e.text_;
        return std::string(utf8Prefix(e.text_, excerptChars)) + "...";
    }

private:
    bool full() {
        // Called only when there is more to add, so reaching the limit here means something is
        // left out. The flag stays set and makes the callers up the recursion stop as well.
        cut_ = cut_ || text_.size() >= excerptChars;
        return cut_;
    }

    void string(const std::string& s) {
        const std::string_view shown = utf8Prefix(s, excerptChars);
        // Trimmed before it is escaped, so a huge string is not copied whole. The replace handler
        // keeps invalid UTF-8 from throwing while an error text is being made.
        text_ += Json(std::string(shown)).dump(-1, ' ', false, Json::error_handler_t::replace);
        cut_ = cut_ || shown.size() < s.size();
    }

    void add(const Json& j) {
        if (full())
            return;
        if (j.is_string())
            return string(j.get_ref<const std::string&>());
        if (!j.is_structured()) {
            text_ += j.dump();
            return;
        }
        // The bracket is written before going deeper, so each level adds at least one character
        // and the recursion ends within excerptChars levels.
        text_ += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (full())
                return;
            if (!first)
                text_ += ',';
            first = false;
            if (j.is_object()) {
                string(it.key());
                text_ += ':';
            }
            add(*it);
        }
        text_ += j.is_array() ? ']' : '}';
    }

    std::string text_;
    bool cut_ = false;
};

// True for a generic class of the given family. The bracket must follow the prefix directly, so a
// longer class name that begins the same way does not match, and the size test keeps the index in
// range.
bool startsWithClass(const NrbfNode& n, std::string_view prefix) {
    const std::string& name = n.classInfo->name;
    return name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] == '[';
}

// Shortest float text parsed as a double, so the JSON printer's shortest double form is the
// float's own shortest form and reads back to the same float.
Json floatJson(float f) {
    // JSON has no numbers for non-finite values, and the library would print them as null.
    // Builder::single reads these same three strings back.
    if (std::isnan(f))
        return "NaN";
    if (std::isinf(f))
        return f > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // Widening 0.1f directly would print 0.10000000149011612. Its shortest text is "0.1", which
    // parses to the double that prints as 0.1 and rounds back to the same float.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
    double d = 0.0;
    std::from_chars(buffer, end, d);
    return d;
}

Json doubleJson(double d) {
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    return d;
}

// Bits hold the raw value in 64 bits. The signed kinds are narrowed first so that the sign comes
// out right: an SByte with low byte 0xff prints as -1, not 255.
Json primitiveJson(const NrbfValue& v) {
    switch (v.primitive) {
    case PrimitiveType::Boolean:
        return v.bits != 0;
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
        return v.bits;
    case PrimitiveType::SByte:
        return static_cast<int8_t>(v.bits);
    case PrimitiveType::Int16:
        return static_cast<int16_t>(v.bits);
    case PrimitiveType::Int32:
        return v.asInt32();
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        // Times print as their raw signed 64-bit number, not as date text, so no bit is lost.
        return static_cast<int64_t>(v.bits);
    case PrimitiveType::Single:
        return floatJson(v.asFloat());
    case PrimitiveType::Double:
        return doubleJson(std::bit_cast<double>(v.bits));
    default: // Char and Decimal keep their text
        return v.text;
    }
}

// Prints one graph. References are counted before the walk, because an object has to show its
// "$id" where it first prints, before its later uses are met. Ids and the budget carry on from
// value to value, so one Dumper serves one dump.
class Dumper {
public:
    explicit Dumper(const NrbfGraph& graph) { countReferences(graph); }

    // Output is counted in bytes as it is made: a value reached many times prints each time (a
    // string as well as an array), so a small file can stand for any amount of JSON.
    bool value(const NrbfValue& v, Json& out, int depth) {
        if (!charge(dumpValueBytes + dumpIndentBytes * depth))
            return false;
        if (v.kind == NrbfValue::Kind::Null) {
            out = nullptr;
            return true;
        }
        if (v.kind == NrbfValue::Kind::Primitive) {
            out = primitiveJson(v);
            return charge(static_cast<int64_t>(v.text.size()));
        }
        // Nulls and primitives have returned by now, so they may sit one level below the limit.
        // What follows can recurse and may not.
        if (depth > maxJsonDepth)
            return fail(fmt::format("values nested deeper than {}", maxJsonDepth));
        const NrbfNode& n = *v.node;
        if (n.kind == NrbfNode::Kind::String) {
            // Charged before the copy, so an over-budget string is not duplicated first.
            if (!charge(jsonTextBytes(n.text)))
                return false;
            out = n.text;
            return true;
        }
        if (n.kind == NrbfNode::Kind::Array)
            return items(n, n.values.size(), out, depth);
        // Lists and dictionaries are told from records by class name. They and plain arrays get no
        // "$id": a shared one prints in full at each place it is reached.
        if (startsWithClass(n, NetTypes::listClass))
            return list(n, out, depth);
        if (startsWithClass(n, NetTypes::dictionaryClass))
            return dictionary(n, out, depth);
        return object(n, out, depth);
    }

    const std::string& error() const { return error_; }

private:
    bool fail(std::string message) {
        if (error_.empty())
            error_ = std::move(message);
        return false;
    }

    bool charge(int64_t bytes) {
        // The balance is signed, so overspending shows as a negative number instead of wrapping
        // round.
        bytesLeft_ -= bytes;
        if (bytesLeft_ >= 0)
            return true;
        return fail(fmt::format("the JSON would exceed {} MiB: the file repeats its values too often",
                                RecordJson::maxDumpBytes >> 20));
    }

    void countReferences(const NrbfGraph& graph) {
        // The root counts as referenced once from outside, so a single link back to it from within
        // the graph is enough to give it an "$id".
        if (graph.root() != nullptr)
            ++references_[graph.root()];
        // Goes over the whole node table, not just what the root reaches. The const_cast only gets
        // at node(); nothing is changed.
        for (size_t i = 0; i < graph.nodeCount(); ++i)
            for (const NrbfValue& v : const_cast<NrbfGraph&>(graph).node(i).values)
                if (v.kind == NrbfValue::Kind::Node)
                    ++references_[v.node];
    }

    bool items(const NrbfNode& n, size_t count, Json& out, int depth) {
        // open_ holds the arrays on the current path. Finding this one there means the walk came
        // back to it through its own items.
        if (!open_.insert(&n).second)
            return fail("an array contains itself");
        out = Json::array();
        for (size_t i = 0; i < count; ++i) {
            Json item;
            if (!value(n.values[i], item, depth + 1))
                return false;
            out.push_back(std::move(item));
        }
        // Taken off the path again, so the same array may print once more elsewhere. After a
        // failure the entry stays, which does not matter because the dump ends.
        open_.erase(&n);
        return true;
    }

    bool list(const NrbfNode& n, Json& out, int depth) {
        const NrbfValue* items_ = n.member("_items");
        const NrbfValue* size = n.member("_size");
        // Missing or null items print as an empty list, whatever the size says.
        if (items_ == nullptr || items_->isNull()) {
            out = Json::array();
            return true;
        }
        // The backing array may be longer than the list: with four slots and a _size of 3, three
        // items print. A negative or larger size would read outside the array, so it is refused.
        if (items_->kind != NrbfValue::Kind::Node || items_->node->kind != NrbfNode::Kind::Array ||
            size == nullptr || !size->is(PrimitiveType::Int32) || size->asInt32() < 0 ||
            static_cast<size_t>(size->asInt32()) > items_->node->values.size())
            return fail("a list whose size does not fit its items");
        // Passes the same depth on, since the list and its backing array make one bracket in the
        // text.
        return items(*items_->node, static_cast<size_t>(size->asInt32()), out, depth);
    }

    bool dictionary(const NrbfNode& n, Json& out, int depth) {
        out = Json::array();
        const NrbfValue* hashSize = n.member("HashSize");
        const NrbfValue* pairs = n.member("KeyValuePairs");
        // Without a nonzero HashSize or a pairs array the dictionary counts as empty, and out is
        // already the empty array.
        if (hashSize == nullptr || !hashSize->is(PrimitiveType::Int32) || hashSize->asInt32() == 0 ||
            pairs == nullptr || pairs->isNull())
            return true;
        if (pairs->kind != NrbfValue::Kind::Node || pairs->node->kind != NrbfNode::Kind::Array)
            return fail("dictionary pairs that are not an array");
        for (const NrbfValue& p : pairs->node->values) {
            const NrbfValue* key = p.kind == NrbfValue::Kind::Node ? p.node->member("key") : nullptr;
            const NrbfValue* val = p.kind == NrbfValue::Kind::Node ? p.node->member("value") : nullptr;
            if (key == nullptr || val == nullptr)
                return fail("dictionary pair without key and value");
            Json k, x;
            // Depth grows by one here while the text gains two brackets, the outer array and the
            // pair. This is where the factor 2 in maxJsonTextDepth comes from.
            if (!value(*key, k, depth + 1) || !value(*val, x, depth + 1))
                return false;
            out.push_back(Json::array({std::move(k), std::move(x)}));
        }
        return true;
    }

    bool object(const NrbfNode& n, Json& out, int depth) {
        // Objects are entered in ids_ before their members print, so a cycle through a shared
        // object comes back here and ends as a "$ref".
        if (const auto seen = ids_.find(&n); seen != ids_.end()) {
            out = Json::object({{"$ref", seen->second}});
            return true;
        }
        int id = 0;
        if (references_[&n] > 1) {
            // Ids start at 1, which leaves 0 free to mean that the object has none.
            id = static_cast<int>(ids_.size()) + 1;
            ids_[&n] = id;
        }
        // This reference is held while nested objects add classes to the map. That works because
        // unordered_map does not move its elements when it grows.
        const Places& places = placesOf(*n.classInfo, id != 0);
        out = Json::object();
        // Works on the vector beneath the ordered object, because inserting by key would search
        // the earlier keys each time. Every slot is made before the loop below, as value() writes
        // into the slots in place and the vector must not grow then.
        auto& fields = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
        fields.reserve(places.names.size());
        for (const std::string_view name : places.names)
            fields.emplace_back(std::string(name), nullptr);
        if (id != 0)
            fields[0].second = id;
        // Stops at the shorter of the two lists: a member without a value keeps its null, and a
        // value without a member is not printed.
        for (size_t i = 0; i < n.values.size() && i < places.of.size(); ++i) {
            if (!charge(jsonTextBytes(n.classInfo->members[i].name)))
                return false;
            if (!value(n.values[i], fields[places.of[i]].second, depth + 1))
                return false;
        }
        return true;
    }

    // Where each member of a class prints. Members of one name share the first one's place and the
    // last value wins, as assigning by name would, but without searching the names each time (a
    // stream's class may declare any number of members).
    struct Places {
        std::vector<size_t> of;              // member index -> place
        std::vector<std::string_view> names; // place -> key, "$id" first when the object has one
    };

    // Worked out once per class and form, then reused. Members a, b, a with an id give the names
    // "$id", a, b and the places 1, 2, 1. The names are views into the class, so it must outlive
    // this table.
    const Places& placesOf(const ClassInfo& cls, bool withId) {
        auto [it, added] = places_[withId ? 1 : 0].try_emplace(&cls);
        if (!added)
            return it->second;
        Places& p = it->second;
        std::unordered_map<std::string_view, size_t> place;
        if (withId) {
            place.emplace("$id", 0);
            p.names.push_back("$id");
        }
        for (const MemberInfo& m : cls.members) {
            const auto [found, isNew] = place.try_emplace(m.name, p.names.size());
            if (isNew)
                p.names.push_back(m.name);
            p.of.push_back(found->second);
        }
        return p;
    }

    std::unordered_map<const NrbfNode*, int> references_;
    // Shared objects whose printing has begun, with the number each one shows.
    std::unordered_map<const NrbfNode*, int> ids_;
    std::unordered_set<const NrbfNode*> open_;
    std::unordered_map<const ClassInfo*, Places> places_[2]; // without and with "$id"
    int64_t bytesLeft_ = static_cast<int64_t>(RecordJson::maxDumpBytes);
    std::string error_;
};

// JSON in the dump's form to a graph the record reader accepts. Only the names the reader looks
// at are filled in: the writer that follows gives the stream its canonical shape.
class Builder {
public:
    explicit Builder(NrbfGraph& graph) : graph_(graph) {}

    bool value(const Json& j, const ValueSchema& schema, NrbfValue& out, int depth) {
        // Checked before the kind is looked at, so here leaf values count against the limit too.
        if (depth > maxJsonDepth)
            return fail(fmt::format("values nested deeper than {}", maxJsonDepth));
        // A null where the schema does not allow one falls through to its kind's own check and
        // fails there with a type message.
        if (j.is_null() && schema.nullable) {
            out = NrbfValue();
            return true;
        }
        switch (schema.kind) {
        case ValueSchema::Kind::Int32:
            return int32(j, out);
        case ValueSchema::Kind::Single:
            return single(j, out);
        case ValueSchema::Kind::Boolean:
            if (!j.is_boolean())
                return fail(fmt::format("expected true or false, found {}", shortText(j)));
            out = NrbfValue::ofBool(j.get<bool>());
            return true;
        case ValueSchema::Kind::String:
            if (!j.is_string())
                return fail(fmt::format("expected a string, found {}", shortText(j)));
            out = NrbfValue::ofNode(graph_.addString(j.get<std::string>()));
            return true;
        case ValueSchema::Kind::List:
            return list(j, schema, out, depth);
        case ValueSchema::Kind::Dictionary:
            return dictionary(j, schema, out, depth);
        case ValueSchema::Kind::Record:
            return record(j, schema.layout(), out, depth);
        }
        return fail("unknown value type");
    }

    bool record(const Json& j, const RecordLayout& layout, NrbfValue& out, int depth) {
        if (!j.is_object())
            return fail(fmt::format("expected a {} object, found {}", layout.name, shortText(j)));
        // A "$ref" key decides the form on its own. The key count goes along so that reference()
        // can refuse an object holding anything else.
        if (const auto ref = j.find("$ref"); ref != j.end())
            return reference(*ref, j.size(), layout, out);
        return fields(j, layout, out, depth);
    }

    const std::string& error() const { return error_; }

private:
    static std::string shortText(const Json& j) { return Excerpt::of(j); }

    bool fail(std::string message) {
        if (error_.empty())
            error_ = std::move(message);
        return false;
    }

    bool int32(const Json& j, NrbfValue& out) {
        if (!j.is_number_integer())
            return fail(fmt::format("expected an integer, found {}", shortText(j)));
        // The parser keeps non-negative integers as unsigned, so each form is compared in its own
        // type. Read as signed, 18446744073709551615 would become -1 and pass. A number written as
        // 1.0 is a float and was refused above.
        const bool fits = j.is_number_unsigned()
                              ? j.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                              : j.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                    j.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits)
            return fail(fmt::format("{} does not fit a 32-bit integer", j.dump()));
        out = NrbfValue::ofInt32(static_cast<int32_t>(j.get<int64_t>()));
        return true;
    }

    bool single(const Json& j, NrbfValue& out) {
        if (j.is_number()) {
            const double d = j.get<double>();
            // 3.4028235e38 is slightly above the largest float but rounds to it, so it passes. The
            // limit itself would round to infinity and is refused. The negated test also catches
            // NaN.
            if (!(std::fabs(d) < floatRoundingLimit))
                return fail(fmt::format("{} does not fit a 32-bit float", shortText(j)));
            out = NrbfValue::ofFloat(static_cast<float>(d));
            return true;
        }
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (s == "NaN")
                out = NrbfValue::ofFloat(std::numeric_limits<float>::quiet_NaN());
            else if (s == "Infinity" || s == "-Infinity")
                out = NrbfValue::ofFloat(s[0] == '-' ? -INFINITY : INFINITY);
            else
                return fail(fmt::format("expected a number, found {}", shortText(j)));
            return true;
        }
        return fail(fmt::format("expected a number, found {}", shortText(j)));
    }

    const ClassInfo* systemClass(std::string_view family, std::vector<std::string> members) {
        // The bracket right after the family name gives the class the form startsWithClass looks
        // for.
        ClassInfo info{fmt::format("{}[[json]]", family), {}, true, {}};
        for (auto& m : members)
            info.members.push_back({std::move(m), {}});
        return graph_.addClass(std::move(info));
    }

    bool list(const Json& j, const ValueSchema& schema, NrbfValue& out, int depth) {
        if (!j.is_array())
            return fail(fmt::format("expected a list, found {}", shortText(j)));
        // Made on the first list and shared by the later ones of this graph.
        if (listClass_ == nullptr)
            listClass_ = systemClass(NetTypes::listClass, {"_items", "_size", "_version"});
        NrbfNode* items = graph_.addArray(ArrayKind::SingleObject, {});
        // Sized up front, because the loop writes into the slots in place. The items pointer is
        // used across recursive calls that add nodes, so the graph must keep its nodes where they
        // are.
        items->values.resize(j.size());
        const ValueSchema element = schema.element();
        for (size_t i = 0; i < j.size(); ++i)
            if (!value(j[i], element, items->values[i], depth + 1))
                return within(fmt::format("[{}]", i));
        NrbfNode* node = graph_.addObject(listClass_);
        const auto count = static_cast<int32_t>(j.size());
        // Values match members by position, so this order must stay that of the names given to
        // systemClass: _items, _size, _version.
        node->values = {NrbfValue::ofNode(items), NrbfValue::ofInt32(count), NrbfValue::ofInt32(count)};
        out = NrbfValue::ofNode(node);
        return true;
    }

    bool dictionary(const Json& j, const ValueSchema& schema, NrbfValue& out, int depth) {
        if (!j.is_array())
            return fail(fmt::format("expected an array of [key, value] pairs, found {}", shortText(j)));
        // The dictionary and pair classes are made together, so testing one covers both.
        if (dictionaryClass_ == nullptr) {
            dictionaryClass_ = systemClass(NetTypes::dictionaryClass, {"HashSize", "KeyValuePairs"});
            pairClass_ = systemClass("System.Collections.Generic.KeyValuePair`2", {"key", "value"});
        }
        NrbfNode* pairs = graph_.addArray(ArrayKind::Binary, {});
        pairs->values.resize(j.size());
        const ValueSchema key = schema.key();
        const ValueSchema element = schema.element();
        for (size_t i = 0; i < j.size(); ++i) {
            const Json& p = j[i];
            if (!p.is_array() || p.size() != 2)
                return fail(fmt::format("expected a [key, value] pair, found {}", shortText(p)));
            NrbfNode* pair = graph_.addObject(pairClass_);
            pair->inlineValue = true;
            // Writes to slots 0 and 1 directly, which relies on addObject giving the node one
            // value per class member. Duplicate keys are not looked for here.
            if (!value(p[0], key, pair->values[0], depth + 1) ||
                !value(p[1], element, pair->values[1], depth + 1))
                return within(fmt::format("[{}]", i));
            pairs->values[i] = NrbfValue::ofNode(pair);
        }
        NrbfNode* node = graph_.addObject(dictionaryClass_);
        // Derived from the pair count. Zero matters to a reader: Dumper::dictionary takes it as an
        // empty dictionary without looking at the pairs.
        node->values = {NrbfValue::ofInt32(NetTypes::hashSize(static_cast<int32_t>(j.size()))),
                        NrbfValue::ofNode(pairs)};
        out = NrbfValue::ofNode(node);
        return true;
    }

    bool fields(const Json& j, const RecordLayout& layout, NrbfValue& out, int depth) {
        // The class is built per object from the keys present, in their JSON order, because
        // objects of one layout may leave out different fields. Members and values are pushed in
        // pairs so that their positions agree.
        ClassInfo info{layout.name, {}, false, {}};
        std::vector<NrbfValue> values;
        std::optional<int64_t> id;
        for (const auto& item : j.items()) {
            const std::string& name = item.key();
            const Json& member = item.value();
            if (name == "$id") {
                if (!member.is_number_integer())
                    return fail("\"$id\" must be an integer");
                id = member.get<int64_t>();
                continue;
            }
            const auto field = std::find_if(layout.fields.begin(), layout.fields.end(),
                                            [&](const RecordLayout::Field& f) { return f.name == name; });
            if (field == layout.fields.end())
                return fail(fmt::format("{} has no field \"{}\"", layout.name, name));
            NrbfValue v;
            if (!value(member, field->schema(), v, depth + 1))
                return within(layout.name + "." + name);
            info.members.push_back({name, {}});
            values.push_back(std::move(v));
        }
        NrbfNode* node = graph_.addObject(graph_.addClass(std::move(info)));
        node->values = std::move(values);
        // Registered after the fields are built, so a "$ref" inside the object to its own "$id"
        // finds nothing and a cycle is refused.
        if (id && !ids_.emplace(*id, node).second)
            return fail(fmt::format("\"$id\" {} used twice", *id));
        out = NrbfValue::ofNode(node);
        return true;
    }

    bool reference(const Json& ref, size_t keys, const RecordLayout& layout, NrbfValue& out) {
        if (keys != 1 || !ref.is_number_integer())
            return fail("a \"$ref\" object holds only an integer \"$ref\"");
        const auto found = ids_.find(ref.get<int64_t>());
        if (found == ids_.end())
            return fail(fmt::format("\"$ref\" {} names no earlier \"$id\"", ref.dump()));
        // The names must be equal, since the shared node will be read as the type this field
        // declares.
        if (found->second->classInfo->name != layout.name)
            return fail(fmt::format("\"$ref\" {} is a {}, not a {}", ref.dump(),
                                    found->second->classInfo->name, layout.name));
        // Hands out the same node rather than a copy, which is what keeps the record shared.
        out = NrbfValue::ofNode(found->second);
        return true;
    }

    bool within(const std::string& where) {
        // Runs as the recursion unwinds, so outer places end up in front: "[2]: expected an
        // integer, found true" becomes "A.items: [2]: expected an integer, found true".
        error_ = where + ": " + error_;
        return false;
    }

    NrbfGraph& graph_;
    const ClassInfo* listClass_ = nullptr;
    const ClassInfo* dictionaryClass_ = nullptr;
    const ClassInfo* pairClass_ = nullptr;
    // Finished records by "$id", for the references that come after them.
    std::unordered_map<int64_t, NrbfNode*> ids_;
    std::string error_;
};

} // namespace

SerialResult<std::string> RecordJson::dump(std::span<const uint8_t> stream) {
    auto graph = NrbfReader::read(stream);
    if (!graph)
        return SerialResult<std::string>::failure(graph.error());
    return dump(graph.value());
}

SerialResult<std::string> RecordJson::dump(const NrbfGraph& graph) {
    Dumper dumper(graph);
    Json out;
    if (!dumper.value(NrbfValue::ofNode(graph.root()), out, 0))
        return SerialResult<std::string>::failure(dumper.error());
    // Non-ASCII text is kept as it is, and invalid UTF-8 prints as the replacement character,
    // where the default handler would throw.
    return out.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

SerialResult<NrbfGraph> RecordJson::toGraph(std::string_view json, const RecordLayout& root) {
    if (std::string shape = checkJsonShape(json); !shape.empty())
        return SerialResult<NrbfGraph>::failure(std::move(shape));
    // With exceptions turned off, a syntax error comes back as a discarded value.
    Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded())
        return SerialResult<NrbfGraph>::failure("not valid JSON");
    NrbfGraph graph;
    Builder builder(graph);
    NrbfValue rootValue;
    // A "$ref" at the root could have no earlier object to name, so it is refused before the walk
    // starts.
    if (!j.is_object() || j.contains("$ref"))
        return SerialResult<NrbfGraph>::failure(fmt::format("expected a {} object", root.name));
    if (!builder.record(j, root, rootValue, 0))
        return SerialResult<NrbfGraph>::failure(builder.error());
    graph.setRoot(rootValue.node);
    return graph;
}

} // namespace kx
