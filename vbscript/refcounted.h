// Intrusive, single-threaded reference counting shared by strings, arrays and objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace vbs {

// Intrusive reference-count base. Not thread-safe: an engine runs on one thread.
class RefCounted
{
public:
    RefCounted() = default;
    RefCounted(const RefCounted &) = delete;
    RefCounted &operator=(const RefCounted &) = delete;
    void addRef() const noexcept { ++refs_; }
    void release() const noexcept
    {
        if (--refs_ == 0)
            const_cast<RefCounted *>(this)->destroy();
    }
    int refCount() const noexcept { return refs_; }

protected:
    virtual ~RefCounted() = default;
    // Called when the last reference goes. Script objects run Class_Terminate here first.
    virtual void destroy() noexcept { delete this; }

private:
    mutable int32_t refs_ = 0;
};

// Owning smart pointer for RefCounted types.
template<class T>
class Ptr
{
public:
    Ptr() noexcept = default;
    Ptr(std::nullptr_t) noexcept { }
    Ptr(T *p) noexcept
        : p_(p)
    {
        if (p_)
            p_->addRef();
    }
    Ptr(const Ptr &o) noexcept
        : Ptr(o.p_)
    { }
    Ptr(Ptr &&o) noexcept
        : p_(std::exchange(o.p_, nullptr))
    { }
    template<class U>
    Ptr(const Ptr<U> &o) noexcept
        : Ptr(static_cast<T *>(o.get()))
    { }
    ~Ptr()
    {
        if (p_)
            p_->release();
    }
    Ptr &operator=(Ptr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    T *get() const noexcept { return p_; }
    T *operator->() const noexcept { return p_; }
    T &operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // Gives up ownership without releasing.
    T *detach() noexcept { return std::exchange(p_, nullptr); }
    static Ptr adopt(T *p) noexcept
    {
        Ptr r;
        r.p_ = p;
        return r;
    }

private:
    T *p_ = nullptr;
};

} // namespace vbs
