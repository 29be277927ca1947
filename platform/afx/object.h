// The framework's object roots: CObject with run-time class information and creation by class,
// CCmdTarget with message maps, command routing and command-state updates (CCmdUI).
//
// A message map is a table per class of entries {message, notification code, id range, handler}; a
// class's table chains to its base class's, so a derived class sees its own entries first. The handler
// of an entry is a small function made by the entry's macro: it casts the target to the map's class,
// decodes wParam and lParam into the handler's arguments and calls the member, so a handler with the
// wrong signature does not compile.
#pragma once

#include "platform/base/types.h"

class CObject;
class CCmdTarget;
class CCmdUI;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class, nullptr when the class cannot be created by name.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // The class of that name among those linked into the program (IMPLEMENT_DYNAMIC,
    // IMPLEMENT_DYNCREATE); the name is compared exactly. Null when unknown.
    static const CRuntimeClass* FromName(LPCSTR className);
    // A new object of the named class; null when it is unknown or cannot be created.
    static CObject* CreateObject(LPCSTR className);
};

// Enters a class into the table FromName searches (one static object per IMPLEMENT_ macro).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(const CRuntimeClass* runtimeClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;

public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                        \
public:                                                    \
    static const CRuntimeClass class##class_name;          \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                               \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                         nullptr, RUNTIME_CLASS(base_class_name)};    \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                        \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                       \
        return RUNTIME_CLASS(class_name);                                                            \
    }

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                               \
    CObject* class_name::CreateObject() {                                                              \
        return new class_name;                                                                         \
    }                                                                                                  \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                         &class_name::CreateObject,                    \
                                                         RUNTIME_CLASS(base_class_name)};              \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                          \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                         \
        return RUNTIME_CLASS(class_name);                                                              \
    }

// ---- Message maps

// What a handler entry is called with.
struct AFX_MSGCALL {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT id = 0;      // the command or control id (range handlers get it)
    UINT code = 0;    // the notification code; for WM_CTLCOLOR the CTLCOLOR_* kind
    void* extra = nullptr;  // CCmdUI* for command-state updates, AFX_NOTIFY* for notifications
    LRESULT result = 0;
};

// Returns whether the message was handled (the _EX handlers decide this themselves).
using AFX_MSGTHUNK = BOOL (*)(CCmdTarget* target, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // 0 with a null thunk ends the table
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AFX_MSGTHUNK pfn;
    const UINT* pRegistered;  // ON_REGISTERED_MESSAGE: the variable that holds the message number
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The pseudo message of registered-message entries.
inline constexpr UINT AFX_REGISTERED_MESSAGE = 0xC000;
// Reflected notifications come back to the child as WM_REFLECT_BASE + the parent's message.
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The framework's one message for the WM_CTLCOLORxxx family (with the kind CTLCOLOR_*).
inline constexpr UINT WM_CTLCOLOR = 0x0019;

inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

struct NMHDR;
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

#define DECLARE_MESSAGE_MAP()                           \
protected:                                              \
    static const AFX_MSGMAP* GetThisMessageMap();       \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {            \
        return GetThisMessageMap();                                \
    }                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {              \
        using ThisClass [[maybe_unused]] = theClass;               \
        using TheBaseClass = baseClass;                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                   \
    {0, 0, 0, 0, nullptr, nullptr}};                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                     \
    }

// The handler casts: the target is the map's class.
#define AFX_THIS static_cast<ThisClass*>(afx_target)
#define AFX_THUNK [](CCmdTarget * afx_target, AFX_MSGCALL & afx_call) -> BOOL

// Commands and control notifications (WM_COMMAND).
#define ON_COMMAND(nID, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(nID), static_cast<UINT>(nID), AFX_THUNK { (void)afx_call; AFX_THIS->memberFxn(); return TRUE; }, nullptr},
#define ON_COMMAND_EX(nID, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(nID), static_cast<UINT>(nID), AFX_THUNK { return AFX_THIS->memberFxn(afx_call.id); }, nullptr},
#define ON_COMMAND_RANGE(nID, nIDLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(nID), static_cast<UINT>(nIDLast), AFX_THUNK { AFX_THIS->memberFxn(afx_call.id); return TRUE; }, nullptr},
#define ON_CONTROL(wNotifyCode, nID, memberFxn) \
    {WM_COMMAND, static_cast<WORD>(wNotifyCode), static_cast<UINT>(nID), static_cast<UINT>(nID), AFX_THUNK { (void)afx_call; AFX_THIS->memberFxn(); return TRUE; }, nullptr},
#define ON_CONTROL_RANGE(wNotifyCode, nID, nIDLast, memberFxn) \
    {WM_COMMAND, static_cast<WORD>(wNotifyCode), static_cast<UINT>(nID), static_cast<UINT>(nIDLast), AFX_THUNK { AFX_THIS->memberFxn(afx_call.id); return TRUE; }, nullptr},
#define ON_UPDATE_COMMAND_UI(nID, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(nID), static_cast<UINT>(nID), AFX_THUNK { return afx_detail::CallUpdate(afx_call, [&](CCmdUI* ui) { AFX_THIS->memberFxn(ui); }); }, nullptr},
#define ON_UPDATE_COMMAND_UI_RANGE(nID, nIDLast, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(nID), static_cast<UINT>(nIDLast), AFX_THUNK { return afx_detail::CallUpdate(afx_call, [&](CCmdUI* ui) { AFX_THIS->memberFxn(ui); }); }, nullptr},

// WM_NOTIFY from a child: void memberFxn(NMHDR*, LRESULT*).
#define ON_NOTIFY(wNotifyCode, nID, memberFxn) \
    {WM_NOTIFY, static_cast<WORD>(wNotifyCode), static_cast<UINT>(nID), static_cast<UINT>(nID), AFX_THUNK { auto* n = static_cast<AFX_NOTIFY*>(afx_call.extra); AFX_THIS->memberFxn(n->pNMHDR, n->pResult); return TRUE; }, nullptr},
#define ON_NOTIFY_RANGE(wNotifyCode, nID, nIDLast, memberFxn) \
    {WM_NOTIFY, static_cast<WORD>(wNotifyCode), static_cast<UINT>(nID), static_cast<UINT>(nIDLast), AFX_THUNK { auto* n = static_cast<AFX_NOTIFY*>(afx_call.extra); AFX_THIS->memberFxn(afx_call.id, n->pNMHDR, n->pResult); return TRUE; }, nullptr},
#define ON_NOTIFY_EX(wNotifyCode, nID, memberFxn) \
    {WM_NOTIFY, static_cast<WORD>(wNotifyCode), static_cast<UINT>(nID), static_cast<UINT>(nID), AFX_THUNK { auto* n = static_cast<AFX_NOTIFY*>(afx_call.extra); return AFX_THIS->memberFxn(afx_call.id, n->pNMHDR, n->pResult); }, nullptr},

// Reflected to the control that sent them.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, AFX_THUNK { (void)afx_call; AFX_THIS->memberFxn(); return TRUE; }, nullptr},
// Returns FALSE to let the parent handle the notification too.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, AFX_THUNK { (void)afx_call; return AFX_THIS->memberFxn(); }, nullptr},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, AFX_THUNK { auto* n = static_cast<AFX_NOTIFY*>(afx_call.extra); AFX_THIS->memberFxn(n->pNMHDR, n->pResult); return TRUE; }, nullptr},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, AFX_THUNK { auto* n = static_cast<AFX_NOTIFY*>(afx_call.extra); return AFX_THIS->memberFxn(n->pNMHDR, n->pResult); }, nullptr},

// Any message: LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    {static_cast<UINT>(message), 0, 0, 0, AFX_THUNK { afx_call.result = AFX_THIS->memberFxn(afx_call.wParam, afx_call.lParam); return TRUE; }, nullptr},
// A message whose number is in the UINT variable `nMessageVariable` (from RegisterWindowMessage).
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {AFX_REGISTERED_MESSAGE, 0, 0, 0, AFX_THUNK { afx_call.result = AFX_THIS->memberFxn(afx_call.wParam, afx_call.lParam); return TRUE; }, &(nMessageVariable)},
// Thread messages of a CWinThread: void memberFxn(WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn) \
    {static_cast<UINT>(message), 0, 0, 0, AFX_THUNK { AFX_THIS->memberFxn(afx_call.wParam, afx_call.lParam); return TRUE; }, nullptr},
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    {AFX_REGISTERED_MESSAGE, 0, 0, 0, AFX_THUNK { AFX_THIS->memberFxn(afx_call.wParam, afx_call.lParam); return TRUE; }, &(nMessageVariable)},

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Routes a command (nCode CN_COMMAND or a control's notification code), a command-state update
    // (CN_UPDATE_COMMAND_UI with a CCmdUI* in `extra`) or a notification (MAKELONG(code, WM_NOTIFY)
    // with an AFX_NOTIFY* in `extra`) to this object's map. With `handlerInfo` it only tells whether a
    // handler exists. Derived classes extend the route (a frame asks its view first, ...).
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    // The first entry for the message, walking the class chain from the most derived map.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // Calls the entry for a plain (window or thread) message; FALSE when the map has none.
    BOOL DispatchMapMessage(AFX_MSGCALL& call);
};

// The state of a user-interface item (menu item, toolbar button) while its owner asks the command
// targets whether it is enabled, checked and what it says.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(LPCSTR text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks `target` about the item; with no handler and `disableIfNoHandler`, the item is enabled only
    // when a command handler exists. Returns whether an update handler took it.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

namespace afx_detail {

template <class F>
BOOL CallUpdate(AFX_MSGCALL& call, F&& handler) {
    auto* ui = static_cast<CCmdUI*>(call.extra);
    ui->m_bContinueRouting = FALSE;
    handler(ui);
    return ui->m_bContinueRouting ? FALSE : TRUE;
}

}  // namespace afx_detail
