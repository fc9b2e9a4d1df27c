// afx_array.h: the framework's own growable array, for the members of its
// classes (lists of views, templates, panes, recent files) and the
// characters of CStringT.  MFC's headers bring no standard container to a
// program, so the framework's headers use none either.
//   afx_detail::Array<T> - T default-constructible and assignable; elements
//                          are value-initialised when the array grows
#ifndef ZORV_FRAMEWORK_AFX_ARRAY_H
#define ZORV_FRAMEWORK_AFX_ARRAY_H

#include "afx_platform.h"

namespace afx_detail {

template <typename T>
class Array {
public:
    // Construction
    Array() = default;
    Array(const Array& other) { *this = other; }
    Array(Array&& other) noexcept { Swap(other); }
    ~Array() { delete[] m_pData; }
    Array& operator=(const Array& other) {
        if (this == &other) return *this;
        const int size = other.m_nSize;
        SetSize(0);
        Reserve(size);
        for (int i = 0; i < size; ++i) m_pData[i] = other.m_pData[i];
        m_nSize = size;
        return *this;
    }
    Array& operator=(Array&& other) noexcept {
        Array moved(static_cast<Array&&>(other));
        Swap(moved);
        return *this;
    }

    // Attributes
    int GetSize() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    T& operator[](int nIndex) { return m_pData[nIndex]; }
    const T& operator[](int nIndex) const { return m_pData[nIndex]; }
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_nSize; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_nSize; }
    // The first index holding `value`, or -1.
    int Find(const T& value) const {
        for (int i = 0; i < m_nSize; ++i)
            if (m_pData[i] == value) return i;
        return -1;
    }

    // Operations
    // New elements are value-initialised; a smaller size drops the tail.
    void SetSize(int nNewSize) {
        if (nNewSize < 0) nNewSize = 0;
        if (nNewSize > m_nSize) Reserve(nNewSize);
        for (int i = nNewSize; i < m_nSize; ++i) m_pData[i] = T();
        m_nSize = nNewSize;
    }
    void RemoveAll() { SetSize(0); }
    void Add(const T& value) { InsertAt(m_nSize, value); }
    void InsertAt(int nIndex, const T& value) {
        T copy(value);  // value may live in this array
        Reserve(m_nSize + 1);
        for (int i = m_nSize; i > nIndex; --i) m_pData[i] = static_cast<T&&>(m_pData[i - 1]);
        m_pData[nIndex] = static_cast<T&&>(copy);
        ++m_nSize;
    }
    void RemoveAt(int nIndex, int nCount = 1) {
        for (int i = nIndex; i + nCount < m_nSize; ++i) m_pData[i] = static_cast<T&&>(m_pData[i + nCount]);
        SetSize(m_nSize - nCount);
    }

private:
    // Room for nCount elements; the capacity at least doubles.  The counts
    // are read once: a char array's stores may alias them for the compiler.
    void Reserve(int nCount) {
        if (nCount <= m_nCapacity) return;
        int capacity = m_nCapacity < 4 ? 4 : m_nCapacity * 2;
        if (capacity < nCount) capacity = nCount;
        const int size = m_nSize;
        T* pData = new T[capacity]();
        for (int i = 0; i < size; ++i) pData[i] = static_cast<T&&>(m_pData[i]);
        delete[] m_pData;
        m_pData = pData;
        m_nCapacity = capacity;
    }
    void Swap(Array& other) noexcept {
        T* pData = m_pData;
        m_pData = other.m_pData;
        other.m_pData = pData;
        int n = m_nSize;
        m_nSize = other.m_nSize;
        other.m_nSize = n;
        n = m_nCapacity;
        m_nCapacity = other.m_nCapacity;
        other.m_nCapacity = n;
    }

    T* m_pData = nullptr;
    int m_nSize = 0;
    int m_nCapacity = 0;
};

}  // namespace afx_detail

#endif  // ZORV_FRAMEWORK_AFX_ARRAY_H
