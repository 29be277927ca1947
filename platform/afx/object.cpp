/*
 * Keeps the table of run-time classes and finds handlers in message maps. Static AFX_CLASSINIT
 * objects fill one locked table, which lookup and creation by name search. OnCmdMsg and
 * DispatchMapMessage reduce their input to a message, code and id, let FindMessageEntry pick the
 * entry and call its function. CCmdUI::DoUpdate builds on OnCmdMsg.
 */
#include "platform/afx/object.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/user/user.h"

namespace {

struct ClassTable {
    std::mutex lock;
    std::vector<const CRuntimeClass*> classes;
};

// Filled by static initialisers of any translation unit, so made on first use and never destroyed.
ClassTable& Classes() {
    static auto* table = new ClassTable;
    return *table;
}

}  // namespace

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* runtimeClass) {
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> guard(table.lock);
    // Only the pointer is kept, so the descriptor must outlive the lookups.
    table.classes.push_back(runtimeClass);
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
    if (!className) return nullptr;
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> guard(table.lock);
    // If two classes share a name, the one registered first is returned.
    for (const CRuntimeClass* c : table.classes)
        if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className) {
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

// The null base ends the walk in IsDerivedFrom; the null factory makes CreateObject return null.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject(&CObject::classCObject);

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // Starts at the class itself, so a class counts as derived from itself. Descriptors are
    // compared by address, and a null base gives FALSE.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return TRUE;
    return FALSE;
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            UINT entryMessage = e->nMessage;
            // Read at each lookup, so the number may be assigned after the table is built.
            if (entryMessage == AFX_REGISTERED_MESSAGE && e->pRegistered) entryMessage = *e->pRegistered;
            if (entryMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
        }
        // The root map ends the chain.
        if (!map->pfnGetBaseMap) break;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    UINT message = WM_COMMAND;
    UINT entryCode = static_cast<UINT>(code);
    // Unpacking -1 would give message 0xFFFF, so the update code stays whole, as its entries store
    // it.
    if (code != CN_UPDATE_COMMAND_UI) {
        // Code -2 packed with WM_NOTIFY (0x004E) is 0x004EFFFE: message 0x004E, code 0xFFFE, the
        // WORD form the macros store. A zero high word leaves WM_COMMAND.
        UINT packed = static_cast<UINT>(code);
        UINT high = packed >> 16;
        entryCode = packed & 0xFFFF;
        if (high != 0) message = high;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, entryCode, id);
    if (!entry) return FALSE;
    if (handlerInfo) {
        handlerInfo->pTarget = this;
        handlerInfo->pEntry = entry;
        return TRUE;
    }
    AFX_MSGCALL call;
    call.message = message;
    call.id = id;
    call.code = entryCode;
    call.extra = extra;
    return entry->pfn(this, call);
}

BOOL CCmdTarget::DispatchMapMessage(AFX_MSGCALL& call) {
    // ON_MESSAGE entries hold code 0 and id 0. The handler's result comes back in call.result.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), call.message, 0, 0);
    if (!entry) return FALSE;
    return entry->pfn(this, call);
}

void CCmdUI::Enable(BOOL /*on*/) {
    // DoUpdate reads this flag, so an override must set it too, or its choice is overwritten.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int /*check*/) {}

void CCmdUI::SetText(LPCSTR /*text*/) {}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (!target) return FALSE;
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // An update handler that left the enabled state alone still has the item greyed when no command
    // handler takes it.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{};
        // Passing info makes this a query: the command itself does not run.
        BOOL hasHandler = target->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}
