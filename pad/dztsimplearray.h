#pragma once

#include <QtGlobal>

#include <climits>
#include <new>
#include <stdexcept>

// The error DzTSimpleArray raises: what() is "Out of Memory" or "Illegal array index in
// DzTSimpleArray::at()". Callers that read outside input catch it, so it never leaves the
// plug-in.
class DzTSimpleArrayError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A small growable array of plain values: element count, capacity, grow size and one element
// block. Appending to a full array enlarges the block by the grow size (new block, copy, free the
// old one).
//
// - A grow size of zero or less prints a warning and 1 is used.
// - When no memory can be had for a larger block, append raises "Out of Memory" and the array
//   stays as it was.
// - at() with an index outside the stored elements prints a warning and gives the first element;
//   on an empty array it raises the index error instead.
template <class T> class DzTSimpleArray
{
public:
    explicit DzTSimpleArray(int growSize = 16) : m_grow(growSize)
    {
        if (m_grow <= 0) {
            qWarning("Invalid block grow size specified in DzTSimpleArray::DzTSimpleArray()");
            m_grow = 1;
        }
    }
    ~DzTSimpleArray() { delete[] m_items; }

    DzTSimpleArray(const DzTSimpleArray& o) : m_grow(o.m_grow) { copyFrom(o); }
    DzTSimpleArray& operator=(const DzTSimpleArray& o)
    {
        if (this != &o) {
            clear();
            m_grow = o.m_grow;
            copyFrom(o);
        }
        return *this;
    }

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    int growSize() const { return m_grow; }
    bool isEmpty() const { return m_count == 0; }

    void append(const T& value)
    {
        if (m_count == m_capacity) {
            // Grown in 64 bits so a huge grow size cannot wrap the capacity.
            const qint64 wanted = qint64(m_capacity) + m_grow;
            if (wanted > qint64(INT_MAX))
                throw DzTSimpleArrayError("Out of Memory");
            T* block = new (std::nothrow) T[size_t(wanted)];
            if (!block)
                throw DzTSimpleArrayError("Out of Memory");
            for (int i = 0; i < m_count; ++i)
                block[i] = m_items[i];
            delete[] m_items;
            m_items = block;
            m_capacity = int(wanted);
        }
        m_items[m_count++] = value;
    }

    const T& at(int index) const
    {
        if (index >= 0 && index < m_count)
            return m_items[index];
        if (m_count == 0)
            throw DzTSimpleArrayError("Illegal array index in DzTSimpleArray::at()");
        qWarning("Illegal array index in DzTSimpleArray::at()");
        return m_items[0];
    }

    // Drops every element and the block.
    void clear()
    {
        delete[] m_items;
        m_items = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

private:
    void copyFrom(const DzTSimpleArray& o)
    {
        for (int i = 0; i < o.m_count; ++i)
            append(o.m_items[i]);
    }

    T* m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    int m_grow = 16;
};
