#pragma once
// Vectors of the calculation's size (millions of values) in transparent huge pages.
//
// The first write to each 4 KB page of a fresh array costs a page fault, which on a virtual
// machine is dear: for the arrays of a calculation of a few million nodes they took more time
// than building the system. Where the system allows it (Linux with transparent huge pages in
// "madvise" mode, the common default), an array of several megabytes is asked for 2 MB pages,
// which take one fault each and fewer translation misses in the random reads of the solver.
// The first write to memory that the host has taken back is dearer still, a few seconds per
// gigabyte on one thread; spread over the cores it costs a tenth of that. So a large vector's
// pages are first written by several threads before it is filled.
#include <cstddef>
#include <memory>
#include <vector>

namespace velda {

/// Asks for huge pages for the whole 2 MB pages inside [data, data + bytes): for memory not yet
/// written. Does nothing for less than a few megabytes or where the system has no such advice.
void adviseHugePages(void* data, size_t bytes);

/// Advises [data, data + bytes) as adviseHugePages does and writes a zero byte to each of its
/// pages from several threads (as many as the machine has cores, one per 4 MB at most): for
/// memory not yet written that will hold values of a trivial type.
void touchLargeStorage(void* data, size_t bytes);

/// A vector of n copies of `value` whose storage was advised and touched before it was filled.
template <class T>
std::vector<T> largeVector(size_t n, const T& value = T())
{
    std::vector<T> v;
    v.reserve(n);
    touchLargeStorage(v.data(), n * sizeof(T));
    v.assign(n, value);
    return v;
}

/// Gives `v` n copies of `value`, in fresh advised storage when it has to grow.
template <class T>
void assignLarge(std::vector<T>& v, size_t n, const T& value = T())
{
    if (v.capacity() < n) {
        v = std::vector<T>();  // the old storage goes first
        v = largeVector(n, value);
    } else {
        v.assign(n, value);
    }
}

/// Work storage of n values that are written before they are read: not cleared, so that its pages
/// are first touched where it is first used, by the threads that use it.
template <class T>
class WorkBuffer {
public:
    void allocate(size_t n)
    {
        m_data.reset();
        m_data.reset(new T[n]);
        m_size = n;
        adviseHugePages(m_data.get(), n * sizeof(T));
    }
    T* data() const { return m_data.get(); }
    size_t size() const { return m_size; }
    size_t bytes() const { return m_size * sizeof(T); }

private:
    std::unique_ptr<T[]> m_data;
    size_t m_size = 0;
};

}  // namespace velda
