#pragma once
// A handle to one of the program's global objects. The objects themselves
// are members of the one object main() builds in their fixed order (or of a
// test fixture); code reaches them through these handles.
#include <cassert>

template <class T>
class CGlobal {
public:
    constexpr CGlobal() = default;
    CGlobal(const CGlobal&) = delete;
    CGlobal& operator=(const CGlobal&) = delete;

    T& operator*() const {
        assert(m_object && "global object used before it was built");
        return *m_object;
    }
    T* operator->() const { return &**this; }
    T* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void Install(T* object) { m_object = object; }

private:
    T* m_object = nullptr;
};

// Installs an object as the global for the lifetime of this guard and puts
// back the previous one afterwards.
template <class T>
class CGlobalInstall {
public:
    CGlobalInstall(CGlobal<T>& global, T& object) : m_global(global), m_previous(global.Get()) {
        m_global.Install(&object);
    }
    ~CGlobalInstall() { m_global.Install(m_previous); }
    CGlobalInstall(const CGlobalInstall&) = delete;
    CGlobalInstall& operator=(const CGlobalInstall&) = delete;

private:
    CGlobal<T>& m_global;
    T* m_previous;
};
