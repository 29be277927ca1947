// A pane's slot for one shared interface object: released when the holder is cleared or destroyed.
// Nothing in the program sets one yet; panes keep the slot for objects that other panes hand them.
#pragma once

#include "platform/base/types.h"

class IReleasable {
public:
    virtual unsigned long Release() = 0;

protected:
    virtual ~IReleasable() = default;
};

class CInterfaceHolder {
public:
    CInterfaceHolder() = default;
    ~CInterfaceHolder() { Clear(); }
    CInterfaceHolder(const CInterfaceHolder&) = delete;
    CInterfaceHolder& operator=(const CInterfaceHolder&) = delete;

    // Takes a reference that the holder releases.
    void Set(IReleasable* object) {
        Clear();
        m_object = object;
    }
    IReleasable* Get() const { return m_object; }
    void Clear() {
        if (m_object) m_object->Release();
        m_object = nullptr;
        for (DWORD& word : m_words) word = 0;
    }
    DWORD* Words() { return m_words; }

private:
    IReleasable* m_object = nullptr;
    DWORD m_words[4] = {};
};
