// Shared machinery of the built-in objects: a static member table per class, argument access
// that follows by-reference slots and knows missing optional arguments, and one place that
// checks call kinds and argument counts against the table before a member runs.
#pragma once

#include "vbscript/error.h"
#include "vbscript/value.h"

#include <QString>

#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace vbs::builtin {

enum class Kind : uint8_t { Method, Property };

constexpr uint8_t kGet = 1; // readable (properties) or callable (methods)
constexpr uint8_t kLet = 2;
constexpr uint8_t kSet = 4;

struct MemberInfo
{
    const char16_t *name; // as documented, mixed case; looked up case-insensitively
    int id;
    Kind kind;
    int minArgs; // arguments besides an assigned value
    int maxArgs;
    uint8_t access = kGet;
};

class MemberTable
{
public:
    MemberTable(std::initializer_list<MemberInfo> list, int defaultId = kNoMember);
    int find(QStringView lowerName) const;
    const MemberInfo *info(int id) const;
    int defaultId() const { return defaultId_; }

private:
    std::vector<std::pair<QString, int>> byName_; // sorted: found without allocating
    std::vector<MemberInfo> byId_;
    int defaultId_;
};

// The arguments of one invocation. For Let/Set the assigned value is split off.
class Args
{
public:
    Args(std::span<Value> args, CallKind kind);
    int count() const { return static_cast<int>(params_.size()); }
    // Present and not a placeholder for an omitted optional argument.
    bool has(int i) const { return i < count() && !params_[i].isMissing(); }
    const Value &operator[](int i) const { return params_[i].deref(); }
    Value &slot(int i) const { return params_[i].deref(); }
    const Value &assigned() const { return assigned_->deref(); }

    QString string(int i) const { return (*this)[i].toString(); }
    QString string(int i, const QString &fallback) const { return has(i) ? string(i) : fallback; }
    int32_t longValue(int i, int32_t fallback) const
    {
        return has(i) ? (*this)[i].toLong() : fallback;
    }
    bool boolValue(int i, bool fallback) const { return has(i) ? (*this)[i].toBool() : fallback; }

private:
    std::span<Value> params_;
    const Value *assigned_ = nullptr;
};

class BuiltinObject : public Object
{
public:
    // Ids come from the class's member table alone, so callers may keep them.
    int memberId(QStringView lowerName) final;
    const void *memberIdsKey() const final { return &members(); }
    Value invoke(int id, CallKind kind, std::span<Value> args) final;

protected:
    // Deletion is queued while another built-in object is being deleted, so releasing a long
    // chain (dictionaries holding dictionaries ...) runs in a loop, not in deep recursion.
    void destroy() noexcept override;
    virtual const MemberTable &members() const = 0;
    // Runs a member once its call kind and argument count fit its table entry.
    virtual Value call(int id, CallKind kind, const Args &args) = 0;

private:
    static Value applyArgs(const Value &value, std::span<Value> args);
};

// A collection's enumerator over a snapshot of its elements.
class ListEnumerator : public Enumerator
{
public:
    explicit ListEnumerator(std::vector<Value> items)
        : items_(std::move(items))
    { }
    bool next(Value &out) override;

private:
    std::vector<Value> items_;
    size_t pos_ = 0;
};

// An array value (lower bound 0) of the given elements.
Value arrayOf(std::vector<Value> values);

} // namespace vbs::builtin
