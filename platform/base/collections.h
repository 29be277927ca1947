// The framework's collection classes, over std containers. Same interfaces, not the same layout.
//
// Bad arguments assert in debug builds. Without asserts, calls that would write out of range do nothing
// (SetAt, InsertAt, RemoveAt, SetAtGrow with a negative index, RemoveAt with a null POSITION), and calls
// that must return a reference to an element that does not exist (GetAt, ElementAt, operator[] with a bad
// index; GetHead, GetTail on an empty list; GetNext, GetAt with a null POSITION) abort the process.
// None of the classes is thread-safe.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/types.h"

// An opaque iteration cursor: a list node or a map entry. nullptr means "no more".
struct PositionTag;
using POSITION = PositionTag*;

namespace collections_detail {

[[noreturn]] inline void BadAccess() {
    assert(!"collection element out of range");
    std::abort();
}

}  // namespace collections_detail

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_data.empty() ? TRUE : FALSE; }

    // New elements are value-initialised (zero for numbers and pointers). growBy is accepted for
    // compatibility; std::vector chooses its own growth.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
        (void)growBy;
        assert(newSize >= 0);
        m_data.resize(static_cast<size_t>(std::max<INT_PTR>(newSize, 0)));
    }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& operator[](INT_PTR index) { return m_data[Checked(index)]; }

    void SetAt(INT_PTR index, ARG_TYPE newElement) {
        if (!InRange(index)) {
            assert(!"CArray::SetAt out of range");
            return;
        }
        m_data[static_cast<size_t>(index)] = newElement;
    }

    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Returns the new element's index.
    INT_PTR Add(ARG_TYPE newElement) {
        m_data.push_back(newElement);
        return GetUpperBound();
    }

    // Appends a copy of `src` (which may be this array); returns the index of its first element.
    INT_PTR Append(const CArray& src) {
        INT_PTR oldSize = GetSize();
        std::vector<TYPE> copy(src.m_data);
        m_data.insert(m_data.end(), copy.begin(), copy.end());
        return oldSize;
    }

    void Copy(const CArray& src) {
        if (&src != this) m_data = src.m_data;
    }

    // Inserts `count` copies before `index`; an index past the end first grows the array to it.
    void InsertAt(INT_PTR index, ARG_TYPE newElement, INT_PTR count = 1) {
        if (index < 0 || count < 0) {
            assert(!"CArray::InsertAt bad argument");
            return;
        }
        TYPE value(newElement);  // newElement may be one of our elements, moved by the insert
        if (index > GetSize()) m_data.resize(static_cast<size_t>(index));
        m_data.insert(m_data.begin() + index, static_cast<size_t>(count), value);
    }

    void InsertAt(INT_PTR startIndex, const CArray* newArray) {
        if (!newArray || startIndex < 0) {
            assert(!"CArray::InsertAt bad argument");
            return;
        }
        std::vector<TYPE> copy(newArray->m_data);
        if (startIndex > GetSize()) m_data.resize(static_cast<size_t>(startIndex));
        m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
    }

    // Removes `count` elements from `index` on; a range reaching past the end is cut at the end.
    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        if (index < 0 || count < 0 || index + count > GetSize()) {
            assert(!"CArray::RemoveAt out of range");
            if (index < 0 || count < 0 || index >= GetSize()) return;
            count = GetSize() - index;
        }
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

    // Sets the element, first growing the array (with zeros) when index is past the end.
    void SetAtGrow(INT_PTR index, ARG_TYPE newElement) {
        if (index < 0) {
            assert(!"CArray::SetAtGrow negative index");
            return;
        }
        TYPE value(newElement);
        if (index >= GetSize()) m_data.resize(static_cast<size_t>(index) + 1);
        m_data[static_cast<size_t>(index)] = std::move(value);
    }

private:
    bool InRange(INT_PTR index) const { return index >= 0 && index < GetSize(); }
    size_t Checked(INT_PTR index) const {
        if (!InRange(index)) collections_detail::BadAccess();
        return static_cast<size_t>(index);
    }

    std::vector<TYPE> m_data;
};

class CByteArray : public CArray<BYTE, BYTE> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CPtrArray : public CArray<void*, void*> {};

class CPtrList {
public:
    explicit CPtrList(INT_PTR blockSize = 10) { (void)blockSize; }
    ~CPtrList() { RemoveAll(); }
    CPtrList(const CPtrList&) = delete;
    CPtrList& operator=(const CPtrList&) = delete;

    INT_PTR GetCount() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0 ? TRUE : FALSE; }

    void*& GetHead() { return Existing(m_head)->data; }
    void* GetHead() const { return Existing(m_head)->data; }
    void*& GetTail() { return Existing(m_tail)->data; }
    void* GetTail() const { return Existing(m_tail)->data; }

    POSITION AddHead(void* newElement) { return Link(new Node{nullptr, m_head, newElement}); }
    POSITION AddTail(void* newElement) { return Link(new Node{m_tail, nullptr, newElement}); }

    // Both return nullptr (and assert) on an empty list.
    void* RemoveHead() { return Unlink(m_head); }
    void* RemoveTail() { return Unlink(m_tail); }

    void RemoveAll() {
        while (m_head) Unlink(m_head);
    }

    POSITION GetHeadPosition() const { return ToPosition(m_head); }

    // Returns the element at pos and moves pos to the next one (nullptr after the last).
    void*& GetNext(POSITION& pos) {
        Node* node = Existing(ToNode(pos));
        pos = ToPosition(node->next);
        return node->data;
    }
    void* GetNext(POSITION& pos) const { return const_cast<CPtrList*>(this)->GetNext(pos); }

    void*& GetAt(POSITION pos) { return Existing(ToNode(pos))->data; }
    void* GetAt(POSITION pos) const { return Existing(ToNode(pos))->data; }

    void RemoveAt(POSITION pos) { Unlink(ToNode(pos)); }

    // The first position holding `searchValue`, starting after `startAfter` (from the head when null).
    POSITION Find(void* searchValue, POSITION startAfter = nullptr) const {
        Node* node = startAfter ? ToNode(startAfter)->next : m_head;
        for (; node; node = node->next)
            if (node->data == searchValue) return ToPosition(node);
        return nullptr;
    }

private:
    struct Node {
        Node* prev;
        Node* next;
        void* data;
    };

    static Node* ToNode(POSITION pos) { return reinterpret_cast<Node*>(pos); }
    static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* Existing(Node* node) {
        if (!node) collections_detail::BadAccess();
        return node;
    }

    POSITION Link(Node* node) {
        if (node->prev)
            node->prev->next = node;
        else
            m_head = node;
        if (node->next)
            node->next->prev = node;
        else
            m_tail = node;
        ++m_count;
        return ToPosition(node);
    }

    void* Unlink(Node* node) {
        if (!node) {
            assert(!"CPtrList: no such element");
            return nullptr;
        }
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        --m_count;
        void* data = node->data;
        delete node;
        return data;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

// A hash map; iteration order is unspecified. A POSITION stays valid while its own entry stays in the
// map: removing the entry GetNextAssoc just returned is fine, inserting during an iteration is not.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
public:
    explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    BOOL IsEmpty() const { return m_map.empty() ? TRUE : FALSE; }

    void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) {
        (void)allocNow;
        m_map.rehash(hashSize);
    }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        auto it = m_map.find(key);
        if (it == m_map.end()) return FALSE;
        rValue = it->second;
        return TRUE;
    }

    // Inserts a value-initialised entry when the key is missing.
    VALUE& operator[](ARG_KEY key) { return m_map[key]; }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { m_map[key] = newValue; }

    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) ? TRUE : FALSE; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const { return m_map.empty() ? nullptr : ToPosition(&*m_map.begin()); }

    // Returns the entry at pos and moves pos to the next one (nullptr after the last).
    void GetNextAssoc(POSITION& pos, KEY& rKey, VALUE& rValue) const {
        if (!pos) collections_detail::BadAccess();
        const Entry* entry = reinterpret_cast<const Entry*>(pos);
        auto it = m_map.find(entry->first);  // entry addresses are stable; iterators are not storable
        rKey = entry->first;
        rValue = entry->second;
        ++it;
        pos = it == m_map.end() ? nullptr : ToPosition(&*it);
    }

private:
    using Map = std::unordered_map<KEY, VALUE>;
    using Entry = typename Map::value_type;

    static POSITION ToPosition(const Entry* entry) {
        return reinterpret_cast<POSITION>(const_cast<Entry*>(entry));
    }

    Map m_map;
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
