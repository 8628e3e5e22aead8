/*
 * Turns a record type's declared fields into graph objects and back. A field() call binds a member
 * pointer to its RecordCodec and keeps the result as plain functions, so writing, reading and
 * resetting walk one list in stream order. Nested records come back here through the shared_ptr
 * codec, while the context carries the finished records, the open ones and the depth across those
 * calls. That state keeps a shared record shared and turns a cycle into an error.
 */
#pragma once

#include "platform/serialization/NetTypes.h"
#include "platform/serialization/RecordCodec.h"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {

// A record class declared once: its stream name, library and fields in stream order. Writing,
// reading and cloning all follow from it. A record type declares itself with
//   static const kx::RecordClass<Foo>& recordClass() {
//       static const auto cls = kx::RecordClass<Foo>("Foo").field("a", &Foo::a).field("b", &Foo::b);
//       return cls;
//   }
// Reading makes each record with the factory (default: make_shared) and then sets every declared
// field to its zero value, so whatever a constructor adds does not mix with the stream; fields
// the stream lacks stay zero, members the stream has beyond the declaration are skipped.
template <typename T>
class RecordClass {
public:
    // The parameter name must not be read once it is moved, so key_ and the layout take their text
    // from name_.
    explicit RecordClass(std::string name, std::string library = std::string(NetTypes::gameLibrary))
        : name_(std::move(name)), library_(std::move(library)), key_("record " + name_) {
        layout_.name = name_;
    }

    template <typename F>
    RecordClass& field(std::string name, F T::*member) {
        // The member pointer is captured by value, and F is known only here; the stored functions
        // hide it so that fields of different types fit in one vector.
        Field f;
        f.name = std::move(name);
        // Kept as a function and not called yet: for a record that holds its own type,
        // RecordCodec<F>::type() would call T::recordClass() while its static is still being
        // built.
        f.type = [] { return RecordCodec<F>::type(); };
        f.write = [member](const T& r, RecordWriteContext& ctx, NrbfValue& out) {
            return RecordCodec<F>::write(r.*member, ctx, out);
        };
        f.read = [member](const NrbfValue& v, T& r, RecordReadContext& ctx) {
            return RecordCodec<F>::read(v, r.*member, ctx);
        };
        f.reset = [member](T& r) { r.*member = F{}; };
        // The name is copied here before f is moved into fields_ on the next step. The schema is
        // stored as a pointer, uncalled, for the same reason as the type.
        layout_.fields.push_back({f.name, &RecordCodec<F>::schema});
        fields_.push_back(std::move(f));
        return *this;
    }

    RecordClass& factory(std::function<std::shared_ptr<T>()> make) {
        make_ = std::move(make);
        return *this;
    }

    const std::string& name() const { return name_; }
    const std::string& library() const { return library_; }
    const RecordLayout& layout() const { return layout_; }

    // The factory must not return null, as the result is dereferenced at once. Resetting assigns
    // F{}: 0 for numbers, false, an empty string or container, or a null pointer.
    std::shared_ptr<T> createEmpty() const {
        std::shared_ptr<T> r = make_ ? make_() : std::make_shared<T>();
        for (const Field& f : fields_)
            f.reset(*r);
        return r;
    }

    bool write(const std::shared_ptr<T>& record, RecordWriteContext& ctx, NrbfValue& out) const {
        if (!record) {
            out = NrbfValue();
            return true;
        }
        const void* key = record.get();
        // A record reached a second time becomes another reference to its first node, so shared
        // instances stay one object in the stream.
        if (const auto found = ctx.written.find(key); found != ctx.written.end()) {
            out = NrbfValue::ofNode(found->second);
            return true;
        }
        // A record enters written only when its last field is done, so a path that leads back to
        // an unfinished one misses the look-up above and stops here.
        if (ctx.open.count(key) != 0)
            return ctx.fail(fmt::format("{} record refers back to itself", name_));
        if (ctx.depth >= RecordContext::maxDepth)
            return ctx.fail(fmt::format("records nested deeper than {}", RecordContext::maxDepth));
        NrbfNode* node = ctx.graph.addObject(classInfo(ctx));
        ctx.open.insert(key);
        ++ctx.depth;
        // Slot i belongs to fields_[i] because classInfo lists the members in the same order; the
        // two loops must stay in step.
        for (size_t i = 0; i < fields_.size(); ++i)
            if (!fields_[i].write(*record, ctx, node->values[i]))
                return ctx.within(name_, fields_[i].name);
        --ctx.depth;
        ctx.open.erase(key);
        ctx.written[key] = node;
        out = NrbfValue::ofNode(node);
        return true;
    }

    bool read(const NrbfValue& v, std::shared_ptr<T>& out, RecordReadContext& ctx) const {
        // Cleared first, so a failed read leaves null and never an older or half-filled record.
        out.reset();
        if (v.isNull())
            return true;
        // The match is by class name; the library is not passed to the check.
        if (v.kind != NrbfValue::Kind::Node || !v.node->isObject(name_))
            return ctx.fail(fmt::format("expected class {}, found {}", name_, codec::describe(v)));
        const NrbfNode* node = v.node;
        if (const auto found = ctx.made.find(node); found != ctx.made.end()) {
            // The cast relies on the name check above: a node that passed it was stored by this
            // class, provided no two record types use the same name.
            out = std::static_pointer_cast<T>(found->second);
            return true;
        }
        if (ctx.open.count(node) != 0)
            return ctx.fail(fmt::format("{} object refers back to itself", name_));
        if (ctx.depth >= RecordContext::maxDepth)
            return ctx.fail(fmt::format("records nested deeper than {}", RecordContext::maxDepth));
        std::shared_ptr<T> record = createEmpty();
        ctx.open.insert(node);
        ++ctx.depth;
        for (const Field& f : fields_) {
            const NrbfValue* member = node->member(f.name);
            if (member != nullptr && !f.read(*member, *record, ctx))
                return ctx.within(name_, f.name);
        }
        --ctx.depth;
        ctx.open.erase(node);
        // Stored after the fields are read, so later references to this node get the same instance
        // and not a second copy.
        ctx.made[node] = record;
        out = std::move(record);
        return true;
    }

private:
    struct Field {
        std::string name;
        std::function<TypeInfo()> type;
        std::function<bool(const T&, RecordWriteContext&, NrbfValue&)> write;
        std::function<bool(const NrbfValue&, T&, RecordReadContext&)> read;
        std::function<void(T&)> reset;
    };

    const ClassInfo* classInfo(RecordWriteContext& ctx) const {
        // The member types are asked for here, at write time, when the declarations they lead to
        // can be completed.
        return ctx.classInfo(key_, [this] {
            ClassInfo info{name_, library_, false, {}};
            for (const Field& f : fields_)
                info.members.push_back({f.name, f.type()});
            return info;
        });
    }

    std::string name_;
    std::string library_;
    // Built from name_, so it must stay declared after it. The prefix keeps record keys apart from
    // those of lists and dictionaries, which are bare class names.
    std::string key_;
    std::vector<Field> fields_;
    RecordLayout layout_;
    std::function<std::shared_ptr<T>()> make_;
};

} // namespace kx
