#include "value.h"

#include "error.h"

namespace vbs {

namespace {

// The table of shared one-character strings (see value.h) is trivially destructible, so
// reading it needs no guard; an owner object, armed when the first entry is made, releases
// the entries when the thread ends.
struct SmallStringsOwner
{
    bool armed = false;
    ~SmallStringsOwner()
    {
        detail::smallStrings.gone = true;
        for (StringData *&s : detail::smallStrings.chars) {
            if (s)
                s->release();
            s = nullptr;
        }
    }
};

thread_local SmallStringsOwner smallStringsOwner;

inline StringData *sharedChar(char16_t c)
{
    StringData *s = detail::smallStrings.chars[c];
    if (!s)
        s = detail::newSharedChar(c);
    s->addRef();
    return s;
}

// Freed StringData blocks, linked through their first word. Trivially destructible like the
// table above; its owner gives the blocks back when the thread ends.
struct FreeStrings
{
    void *head;
    int count;
    bool armed; // the owner below exists
    bool gone;
};

constexpr int kMaxFreeStrings = 256;

thread_local FreeStrings freeStrings;

struct FreeStringsOwner
{
    bool armed = false;
    ~FreeStringsOwner()
    {
        freeStrings.gone = true;
        while (void *p = freeStrings.head) {
            freeStrings.head = *static_cast<void **>(p);
            ::operator delete(p);
        }
        freeStrings.count = 0;
    }
};

thread_local FreeStringsOwner freeStringsOwner;

bool cacheable(const QString &s)
{
    return s.size() == 1 && s.front().unicode() < 256 && !detail::smallStrings.gone;
}

} // namespace

Value::Value(const QString &s)
    : type_(Type::String)
{
    u_.i64 = 0;
    if (cacheable(s)) {
        u_.s = sharedChar(s.front().unicode());
        return;
    }
    u_.s = new StringData(s);
    u_.s->addRef();
}

Value::Value(QString &&s)
    : type_(Type::String)
{
    u_.i64 = 0;
    if (cacheable(s)) {
        u_.s = sharedChar(s.front().unicode());
        return;
    }
    u_.s = new StringData(std::move(s));
    u_.s->addRef();
}

namespace detail {

constinit thread_local SmallStrings smallStrings = {};

StringData *newSharedChar(char16_t c)
{
    smallStringsOwner.armed = true;
    auto *s = new StringData(QString(QChar(c)));
    s->addRef();
    smallStrings.chars[c] = s;
    return s;
}

} // namespace detail

void *StringData::operator new(std::size_t size)
{
    FreeStrings &f = freeStrings;
    if (f.head && size == sizeof(StringData)) {
        void *p = f.head;
        f.head = *static_cast<void **>(p);
        --f.count;
        return p;
    }
    return ::operator new(size);
}

void StringData::operator delete(void *p, std::size_t size) noexcept
{
    FreeStrings &f = freeStrings;
    if (size == sizeof(StringData) && f.count < kMaxFreeStrings && !f.gone) {
        if (!f.armed) {
            f.armed = true;
            freeStringsOwner.armed = true;
        }
        *static_cast<void **>(p) = f.head;
        f.head = p;
        ++f.count;
        return;
    }
    ::operator delete(p);
}

Value::Value(Ptr<Object> o) noexcept
    : type_(Type::Object)
{
    u_.i64 = 0;
    u_.o = o.detach();
}

Value Value::array(Ptr<ArrayData> a) noexcept
{
    Value v(Type::Array);
    v.u_.a = a.detach();
    if (!v.u_.a) // an array value always has data; an empty one has no dimensions
        v.u_.a = Ptr<ArrayData>(new ArrayData).detach();
    return v;
}

Value Value::ofStringData(Type t, Ptr<StringData> data) noexcept
{
    Value v(t);
    v.u_.s = data.detach();
    if (!v.u_.s)
        v.u_.s = Ptr<StringData>(new StringData(QString())).detach();
    return v;
}

QString &Value::mutableString()
{
    return mutableStringData().str;
}

StringData &Value::mutableStringData()
{
    Value &v = deref();
    if (v.u_.s->refCount() > 1) {
        auto *copy = new StringData(v.u_.s->str, v.u_.s->oddBytes);
        copy->addRef();
        v.u_.s->release();
        v.u_.s = copy;
    }
    return *v.u_.s;
}

ArrayData &Value::mutableArray()
{
    Value &v = deref();
    if (v.u_.a->shared()) {
        ArrayData *copy = ArrayData::snapshot(*v.u_.a);
        v.u_.a->release();
        v.u_.a = copy;
    }
    return *v.u_.a;
}

int64_t ArrayData::flatIndex(std::span<const int32_t> subscripts) const noexcept
{
    if (subscripts.size() != bounds.size())
        return -1;
    int64_t index = 0;
    int64_t stride = 1;
    for (size_t d = 0; d < bounds.size(); ++d) {
        const int64_t offset = int64_t(subscripts[d]) - bounds[d].lower;
        if (offset < 0 || offset >= bounds[d].count)
            return -1;
        index += offset * stride;
        stride *= bounds[d].count;
    }
    return index;
}

void ArrayData::reshape(std::vector<Bound> newBounds, size_t total)
{
    std::vector<Value> dropped;
    if (total < elems.size()) {
        dropped.reserve(elems.size() - total);
        for (size_t i = total; i < elems.size(); ++i)
            dropped.push_back(std::move(elems[i]));
        elems.resize(total); // the moved-from tail holds nothing
    } else {
        elems.resize(total, strings ? Value(QString()) : Value());
    }
    bounds = std::move(newBounds);
    // `dropped` goes last; nothing touches this array after it.
}

void ArrayData::clearElements()
{
    std::vector<Value> dropped(elems.size());
    dropped.swap(elems);
}

ArrayData *ArrayData::snapshot(const ArrayData &a)
{
    auto *copy = new ArrayData;
    copy->bounds = a.bounds;
    copy->elems = a.elems;
    copy->fixed = a.fixed;
    copy->strings = a.strings;
    copy->addRef();
    return copy;
}

Ptr<ArrayData> ArrayData::fromList(std::vector<Value> values)
{
    Ptr<ArrayData> a(new ArrayData);
    a->bounds.push_back({0, static_cast<int32_t>(values.size())});
    a->elems = std::move(values);
    return a;
}

void ArrayData::destroy() noexcept
{
    // Freeing an array frees its elements, which may be arrays in turn: the arrays that die
    // while one is being freed wait in a list linked through themselves, so the stack stays
    // flat however deep they nest. Plain thread-locals: usable even while a thread exits.
    thread_local ArrayData *waiting = nullptr;
    thread_local bool draining = false;
    nextDead_ = waiting;
    waiting = this;
    if (draining)
        return;
    draining = true;
    while (waiting) {
        ArrayData *a = waiting;
        waiting = a->nextDead_;
        delete a;
    }
    draining = false;
}

Ptr<Enumerator> Object::newEnum()
{
    return nullptr;
}

} // namespace vbs
