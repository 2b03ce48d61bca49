// The one value representation every phase of the engine shares.
//
// A Value is 16 bytes: a tag and a payload. Strings, arrays and objects are reference counted
// (single-threaded, intrusive). Strings and arrays have value semantics: a Value that must be
// changed in place calls mutableString()/mutableArray(), which copies first when shared, so
// `s = s & x` appends in place when `s` owns its text alone.
//
// Byte() (vbArray + vbByte) keeps its bytes the way a byte string does, so the two convert
// without a copy: the UTF-16LE units of a StringData, the last unit half used when the length
// is odd. Strings of an odd number of bytes (MidB, ChrB, ...) carry the same mark; bytes.h
// reads and makes both.
//
// Ref is internal: a by-reference argument or parameter slot pointing at another Value
// (VT_BYREF | VT_VARIANT in the original's terms). deref() follows it; nothing stores a Ref
// to a Ref.
#pragma once

#include "object.h"
#include "refcounted.h"

#include <QString>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// Hot paths of every phase: keep them inline whatever the caller's size.
#if defined(__GNUC__)
#define VBS_INLINE [[gnu::always_inline]] inline
#else
#define VBS_INLINE inline
#endif

namespace vbs {

// Tags are the language's VarType numbers, plus the internal Ref.
enum class Type : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2, // 16-bit
    Long = 3, // 32-bit
    Single = 4,
    Double = 5,
    Currency = 6, // 64-bit, scaled by 10 000
    Date = 7, // days since 1899-12-30, fraction = time of day
    String = 8,
    Object = 9, // Nothing is an Object with a null pointer
    Error = 10, // an SCODE; DISP_E_PARAMNOTFOUND marks a missing optional argument
    Boolean = 11,
    Byte = 17,
    Array = 0x200C, // array of Variant (vbArray + vbVariant)
    Bytes = 0x2011, // array of Byte (vbArray + vbByte), read-only, payload StringData
    Ref = 0x4000, // internal: by-reference slot
};

class ArrayData;
class StringData;
class Value;

// SCODE of a missing optional argument, as the original passes it.
constexpr int32_t kParamNotFound = static_cast<int32_t>(0x80020004u);
// Currency is stored scaled by this factor.
constexpr int64_t kCurrencyScale = 10000;
// The engine's longest string; building a longer one is "Out of memory", not a crash.
constexpr qsizetype kMaxStringLength = qsizetype(1) << 29;

class Value
{
public:
    Value() noexcept
        : type_(Type::Empty)
    {
        u_.i64 = 0;
    }
    // A copy of an array one of whose elements is passed by reference right now is taken at
    // once (see ArrayData::elementRefs): may throw std::bad_alloc.
    inline Value(const Value &o);
    Value(Value &&o) noexcept
        : type_(o.type_)
        , u_(o.u_)
    {
        o.type_ = Type::Empty;
    }
    VBS_INLINE ~Value()
    {
        // Left Empty: a slot a throwing call had built its result in is cleared again later.
        if (counted()) {
            releaseCounted();
            type_ = Type::Empty;
        }
    }
    Value &operator=(const Value &o)
    {
        if (this != &o) {
            Value t(o);
            swap(t);
        }
        return *this;
    }
    Value &operator=(Value &&o) noexcept
    {
        if (this != &o) {
            // The old value goes last: releasing it may run Class_Terminate, whose code must
            // find this variable or element already holding the new value (or freed with its
            // array: nothing here touches it after the release).
            Value old(std::move(*this));
            type_ = o.type_;
            u_ = o.u_;
            o.type_ = Type::Empty;
        }
        return *this;
    }
    // Back to Empty. The Value is Empty before the old payload goes: a Class_Terminate that
    // runs then may read it.
    VBS_INLINE void clear() noexcept
    {
        if (counted())
            releasePayload();
        else
            type_ = Type::Empty;
    }
    // Overwrites with a value that holds nothing counted (a number, a Boolean, Empty), given
    // as its tag and payload bits (the form the constructors make). The old value goes last.
    VBS_INLINE void setScalar(Type t, uint64_t bits) noexcept
    {
        if (counted()) [[unlikely]] {
            Value old(std::move(*this));
            type_ = t;
            u_.i64 = static_cast<int64_t>(bits);
            return;
        }
        type_ = t;
        u_.i64 = static_cast<int64_t>(bits);
    }
    void swap(Value &o) noexcept
    {
        std::swap(type_, o.type_);
        std::swap(u_, o.u_);
    }

    // Construction, one per subtype.
    // Exactly bool: an int or a pointer must not turn into a Boolean by accident.
    template<class B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
    Value(B b) noexcept
        : Value(Type::Boolean, b ? 1u : 0u)
    { }
    Value(const char *) = delete;
    Value(const QString &s);
    Value(QString &&s);
    Value(const char16_t *s)
        : Value(QString::fromUtf16(s))
    { }
    // A string of one UTF-16 code unit; the common ones are shared, not allocated.
    static inline Value character(char16_t c);
    Value(Ptr<Object> o) noexcept;
    static Value null() noexcept { return Value(Type::Null); }
    // Integer and Long keep their payload sign-extended to 64 bits, so that whole-number
    // arithmetic reads either with one load (rawWhole()).
    static Value integer(int16_t v) noexcept
    {
        return Value(Type::Integer, static_cast<uint64_t>(static_cast<int64_t>(v)));
    }
    static Value longValue(int32_t v) noexcept
    {
        return Value(Type::Long, static_cast<uint64_t>(static_cast<int64_t>(v)));
    }
    static Value single(float v) noexcept
    {
        return Value(Type::Single, std::bit_cast<uint32_t>(v));
    }
    static Value real(double v) noexcept { return Value(Type::Double, std::bit_cast<uint64_t>(v)); }
    // v is already scaled by kCurrencyScale.
    static Value currency(int64_t scaled) noexcept
    {
        return Value(Type::Currency, static_cast<uint64_t>(scaled));
    }
    static Value date(double serial) noexcept
    {
        return Value(Type::Date, std::bit_cast<uint64_t>(serial));
    }
    static Value byte(uint8_t v) noexcept { return Value(Type::Byte, v); }
    static Value error(int32_t scode) noexcept
    {
        return Value(Type::Error, static_cast<uint32_t>(scode));
    }
    static Value missing() noexcept { return error(kParamNotFound); }
    static Value nothing() noexcept { return Value(Ptr<Object>()); }
    static Value array(Ptr<ArrayData> a) noexcept;
    // A String or a Bytes value over the given text data (bytes.h makes them).
    static Value ofStringData(Type t, Ptr<StringData> data) noexcept;
    static Value ref(Value *target) noexcept
    {
        Value v(Type::Ref);
        v.u_.ref = target;
        return v;
    }

    Type type() const noexcept { return type_; }
    // VarType() of the value (arrays give 8204, String arrays 8200).
    int varType() const noexcept;
    bool isEmpty() const noexcept { return deref().type_ == Type::Empty; }
    bool isNull() const noexcept { return deref().type_ == Type::Null; }
    bool isString() const noexcept { return deref().type_ == Type::String; }
    bool isObject() const noexcept { return deref().type_ == Type::Object; }
    bool isArray() const noexcept { return deref().type_ == Type::Array; }
    bool isByteArray() const noexcept { return deref().type_ == Type::Bytes; }
    bool isMissing() const noexcept
    {
        const Value &v = deref();
        return v.type_ == Type::Error && v.u_.i32 == kParamNotFound;
    }
    // Integer, Long, Single, Double, Currency, Byte (not Boolean, Date, String).
    bool isNumericType() const noexcept;
    bool isRef() const noexcept { return type_ == Type::Ref; }
    // The payload is reference counted (releasing it may run script code).
    bool counted() const noexcept
    {
        // String and Object are 8 and 9; both array tags carry vbArray (0x2000), Ref does not.
        return static_cast<uint16_t>(static_cast<uint16_t>(type_) - 8) < 2
            || (static_cast<uint16_t>(type_) & 0x2000) != 0;
    }

    const Value &deref() const noexcept { return type_ == Type::Ref ? *u_.ref : *this; }
    Value &deref() noexcept { return type_ == Type::Ref ? *u_.ref : *this; }
    Value *refTarget() const noexcept { return type_ == Type::Ref ? u_.ref : nullptr; }

    // Raw payload access; valid only for the matching type (no conversion).
    int16_t rawInteger() const noexcept { return u_.i16; }
    int32_t rawLong() const noexcept { return u_.i32; }
    int64_t rawWhole() const noexcept { return u_.i64; } // Integer and Long
    uint64_t rawBits() const noexcept { return static_cast<uint64_t>(u_.i64); }
    float rawSingle() const noexcept { return u_.f32; }
    double rawDouble() const noexcept { return u_.f64; } // Double and Date
    int64_t rawCurrency() const noexcept { return u_.i64; }
    bool rawBool() const noexcept { return u_.b; }
    uint8_t rawByte() const noexcept { return u_.u8; }
    int32_t rawError() const noexcept { return u_.i32; }
    const QString &rawString() const noexcept; // String and Bytes
    StringData *rawStringData() const noexcept { return u_.s; } // String and Bytes
    Object *rawObject() const noexcept { return u_.o; } // Object only; null for Nothing
    ArrayData *rawArray() const noexcept { return u_.a; } // Array only

    // The string, unshared, for appending in place. String only.
    QString &mutableString();
    // The same with its byte-string mark, for appending bytes in place. String only.
    StringData &mutableStringData();
    // The array, unshared, for changing elements in place. Array only.
    ArrayData &mutableArray();

    // Conversions with the language's coercion rules; they throw ScriptError
    // (Type mismatch 13, Overflow 6, Invalid use of Null 94, ...). Defined in convert.cpp.
    QString toString() const; // CStr rules
    double toDouble() const; // CDbl
    float toSingle() const; // CSng
    int32_t toLong() const; // CLng (banker's rounding)
    int16_t toInteger() const; // CInt
    uint8_t toByte() const; // CByte
    int64_t toCurrency() const; // CCur, scaled
    double toDate() const; // CDate
    bool toBool() const; // CBool
    // The default value of an object (its default member, got), anything else as it is.
    Value defaultValue() const;

private:
    union Payload {
        int16_t i16;
        int32_t i32;
        int64_t i64;
        float f32;
        double f64;
        bool b;
        uint8_t u8;
        StringData *s;
        Object *o;
        ArrayData *a;
        Value *ref;
    };
    // The payload written as one 64-bit word: a narrower member written over a wider one
    // makes the next 16-byte copy of the Value wait for both stores (no store forwarding).
    // The narrow members read back the low bytes, as on every little-endian machine.
    Value(Type t, uint64_t bits) noexcept
        : type_(t)
    {
        u_.i64 = static_cast<int64_t>(bits);
    }
    explicit Value(Type t) noexcept
        : type_(t)
    {
        u_.i64 = 0;
    }
    template<class M, class V>
    Value &&set(M Payload::*m, V v) noexcept
    {
        u_.*m = v;
        return std::move(*this);
    }
    void retain() const noexcept;
    void releasePayload() noexcept;
    void releaseCounted() noexcept;

    Type type_;
    Payload u_;
};

static_assert(sizeof(Value) == 16, "Value must stay compact");
static_assert(std::endian::native == std::endian::little, "narrow payloads read the low bytes");

class StringData : public RefCounted
{
public:
    explicit StringData(QString s, bool oddBytes = false)
        : oddBytes(oddBytes)
        , str(std::move(s))
    { }
    // The last unit holds one byte only (its high half is zero): a byte string of odd length.
    // Declared first so that it fills the base's padding.
    bool oddBytes;
    QString str;
    // Strings come and go with nearly every expression: freed blocks are kept for reuse.
    static void *operator new(std::size_t size);
    static void operator delete(void *p, std::size_t size) noexcept;
};

// An array of Variant, any rank. Elements are stored with the first index varying fastest
// (so ReDim Preserve of the last dimension keeps every element where it was, and For Each
// walks a(0,0), a(1,0), a(0,1), ...).
class ArrayData : public RefCounted
{
public:
    struct Bound
    {
        int32_t lower = 0;
        int32_t count = 0; // number of elements in this dimension (upper = lower + count - 1)
    };
    std::vector<Bound> bounds;
    std::vector<Value> elems;
    bool fixed = false; // declared with Dim a(n): cannot be ReDim'd or Erased to nothing
    bool strings = false; // a String array (Split, Filter): every element is a String
    int32_t locks = 0; // > 0 while For Each or a ByRef element holds it: ReDim/Erase raise 10
    // References held by For Each and by by-reference element arguments into this array.
    // They are not sharing: changing an element must not copy the array away from them.
    int32_t pins = 0;
    // The by-reference element arguments among them. A write through one changes the array
    // in place, so while any is held a copy of the array's value is made at once (snapshot),
    // not shared: it must neither see the write nor end up inside the array itself.
    int32_t elementRefs = 0;
    // Whether a change must copy first.
    bool shared() const noexcept { return refCount() - pins > 1; }

    int rank() const noexcept { return static_cast<int>(bounds.size()); }
    // Every change of shape or of many elements at once goes through these two. The elements
    // they drop are released only when the array is consistent again: releasing one may run
    // a Class_Terminate that reads or changes this very array.
    // New bounds holding `total` elements; the first elements stay (ReDim Preserve).
    void reshape(std::vector<Bound> newBounds, size_t total);
    // Every element back to Empty, the shape kept (Erase of a fixed array).
    void clearElements();
    // The flat index of a subscript list, or -1 when out of range (9). Sizes must match rank.
    int64_t flatIndex(std::span<const int32_t> subscripts) const noexcept;
    // A one-dimensional array of the given values, lower bound 0 (Array(), Split(), ...).
    static Ptr<ArrayData> fromList(std::vector<Value> values);
    // A new array with the same shape and elements, with one reference held for the caller.
    static ArrayData *snapshot(const ArrayData &a);

protected:
    // Arrays nested a million deep are freed one after another, not recursively.
    void destroy() noexcept override;

private:
    ArrayData *nextDead_ = nullptr; // links arrays waiting to be freed
};

inline bool Value::isNumericType() const noexcept
{
    switch (deref().type_) {
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Currency:
    case Type::Byte: return true;
    default: return false;
    }
}

inline int Value::varType() const noexcept
{
    const Value &v = deref();
    if (v.type_ == Type::Array && v.u_.a->strings)
        return 0x2008;
    return static_cast<int>(v.type_);
}

namespace detail {
// Strings of one Latin-1 character (Mid(s, i, 1), Chr, ...) are made very often: each thread
// keeps one shared copy of each, so making one costs a reference instead of two allocations.
// The table holds a reference of its own, so mutableString() never changes a cached string.
// Like every Value, these stay on the thread that made them.
struct SmallStrings
{
    StringData *chars[256];
    bool gone; // the thread is exiting: make strings afresh
};
extern constinit thread_local SmallStrings smallStrings;
StringData *newSharedChar(char16_t c);
} // namespace detail

inline Value Value::character(char16_t c)
{
    if (c >= 256 || detail::smallStrings.gone)
        return Value(QString(QChar(c)));
    StringData *s = detail::smallStrings.chars[c];
    if (!s)
        s = detail::newSharedChar(c);
    s->addRef();
    Value v;
    v.type_ = Type::String;
    v.u_.s = s;
    return v;
}

inline const QString &Value::rawString() const noexcept
{
    return u_.s->str;
}

// Left to the compiler: forced into the bytecode machine's loop it costs that loop registers.
inline Value::Value(const Value &o)
    : type_(o.type_)
    , u_(o.u_)
{
    if (type_ == Type::Array && u_.a->elementRefs) [[unlikely]] {
        u_.a = ArrayData::snapshot(*o.u_.a);
        return;
    }
    retain();
}

VBS_INLINE void Value::retain() const noexcept
{
    switch (type_) {
    case Type::String: u_.s->addRef(); break;
    case Type::Array: u_.a->addRef(); break;
    case Type::Bytes: u_.s->addRef(); break;
    case Type::Object:
        if (u_.o)
            u_.o->addRef();
        break;
    default: break;
    }
}

VBS_INLINE void Value::releaseCounted() noexcept
{
    switch (type_) {
    case Type::String:
    case Type::Bytes: u_.s->release(); break;
    case Type::Array: u_.a->release(); break;
    default:
        if (u_.o)
            u_.o->release();
        break;
    }
}

VBS_INLINE void Value::releasePayload() noexcept
{
    // Empty before the release, which may run script code that reaches this Value.
    switch (type_) {
    case Type::String:
    case Type::Bytes:
        type_ = Type::Empty;
        u_.s->release();
        break;
    case Type::Array:
        type_ = Type::Empty;
        u_.a->release();
        break;
    case Type::Object:
        type_ = Type::Empty;
        if (u_.o)
            u_.o->release();
        break;
    default: type_ = Type::Empty; break;
    }
}

} // namespace vbs
