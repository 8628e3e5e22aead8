#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace kx {

class CloneContext;

// Untyped weak reference. While an object tree is being copied, every handle constructed or
// assigned is reported to the copy so that references into the copied tree can be remapped.
class HandleBase {
public:
    ObjectId id() const { return id_; }
    Object* object() const { return Object::resolve(id_); }

protected:
    HandleBase() = default;
    explicit HandleBase(const Object* object) : id_(object ? object->id() : ObjectId{}) { track(); }
    HandleBase(const HandleBase& other) : id_(other.id_) { track(); }
    HandleBase& operator=(const HandleBase& other) {
        id_ = other.id_;
        track();
        return *this;
    }
    ~HandleBase() { untrack(); }

    ObjectId id_;

private:
    void track() {
        if (cloning_)
            trackSlow();
    }
    void untrack() {
        if (cloning_)
            untrackSlow();
    }
    void trackSlow();
    void untrackSlow();

    static inline CloneContext* cloning_ = nullptr;
    friend class CloneContext;
};

// Weak reference to an object or component: reads as none once its target has been freed. Every
// reference a component keeps to another object must be one of these.
template <typename T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : HandleBase(object) {}
    Handle(T& object) : HandleBase(&object) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : HandleBase(other) {}

    // Checked here rather than in the class, so a class may hold handles to its own kind.
    T* get() const {
        static_assert(std::is_base_of_v<Object, T>, "handles refer to engine objects");
        return static_cast<T*>(object());
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return object() != nullptr; }
    bool valid() const { return object() != nullptr; }
    void reset() { id_ = {}; }

    // Same target; two handles to different objects that are both gone stay unequal, so handles
    // can key hash tables.
    bool operator==(const Handle& other) const { return id_ == other.id_; }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

} // namespace kx

template <typename T>
struct std::hash<kx::Handle<T>> {
    size_t operator()(const kx::Handle<T>& h) const noexcept {
        return std::hash<uint64_t>{}(h.id().packed());
    }
};
