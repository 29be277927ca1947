#include "panes/chat_rich_edit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "net/util.h"
#include "panes/bitmap_data_object.h"
#include "platform/user/imagelist.h"

IMPLEMENT_DYNAMIC(CChatRichEdit, CRichEditCtrl)

namespace {

// The mask and effects every run starts from: size, colour, face, character set, bold, italic,
// underline and link named; bold, italic, underline, link and the automatic colour off.
constexpr DWORD kRunMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                           CFM_LINK;
constexpr DWORD kRunEffectsOff = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK | CFE_AUTOCOLOR;
constexpr BYTE kGb2312 = 134;
static_assert(kRunMask == 0xE8000027u && ~kRunEffectsOff == 0xBFFFFFD8u);

}  // namespace

BOOL InitRichEdit20() {
    if (!AfxInitRichEdit2()) return FALSE;
    WNDCLASS info{};
    return GetClassInfo(nullptr, RICHEDIT_CLASS, &info) && GetClassInfo(nullptr, RICHEDIT_CLASS10A, &info);
}

CChatRichEdit::~CChatRichEdit() {
    for (auto& [number, bitmap] : m_faces) DeleteObject(bitmap);
}

BOOL CChatRichEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!InitRichEdit20()) return FALSE;
    return CRichEditCtrl::Create(style, rect, parent, id);
}

void CChatRichEdit::EnableAutoUrlDetect(BOOL enable) {
    // Only text appended while detection is on becomes a link: older lines keep their look.
    SendMessage(EM_AUTOURLDETECT, enable ? AURL_ENABLEURL | AURL_NEWTEXTONLY : 0, 0);
}

void CChatRichEdit::SetFaceFolder(LPCSTR folder) {
    CString next = folder ? folder : "";
    if (next == m_faceFolder) return;
    m_faceFolder = next;
    // Pictures of another folder are other pictures.
    for (auto& [number, bitmap] : m_faces) DeleteObject(bitmap);
    m_faces.clear();
}

void CChatRichEdit::SetDefaultFont() {
    m_defaultFont.DeleteObject();
    m_defaultFont.CreateFont(-12, 0, 0, 0, 400, FALSE, FALSE, FALSE, kGb2312, 3, 2, 1, 2, "宋体");
    SetFont(&m_defaultFont, TRUE);
}

void CChatRichEdit::AppendMarkup(LPCSTR text) {
    AppendMarkup(text, text ? strlen(text) : 0);
}

void CChatRichEdit::AppendMarkup(const char* text, size_t length) {
    if (!GetSafeHwnd()) return;
    if (GetLimitText() < kTextLimit) LimitText(kTextLimit);
    CChatRunCutter cutter(text, length);
    CHAT_RUN run;
    while (cutter.Next(&run)) {
        size_t start = run.tagLength ? run.tagStart : run.textStart;
        AppendRun(text + start, run.tagLength + run.textLength);
    }
    TrimOldLines();
    SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

void CChatRichEdit::AppendRun(const char* run, size_t length) {
    if (!run || length == 0 || !GetSafeHwnd()) return;
    CHAT_LINK_RECORD record{};
    record.charFormat.cbSize = sizeof record.charFormat;
    GetDefaultCharFormat(record.charFormat);
    record.charFormat.cbSize = sizeof record.charFormat;
    record.charFormat.dwMask = kRunMask;
    record.charFormat.dwEffects &= ~kRunEffectsOff;
    record.charFormat.bCharSet = kGb2312;

    const char* text = run;
    size_t textLength = length;
    if (run[0] == '<') {
        const void* close = memchr(run, '>', length);
        if (close) {
            size_t tagLength = static_cast<size_t>(static_cast<const char*>(close) - run) + 1;
            ParseTag(run, tagLength, &record);
            text = run + tagLength;
            textLength = length - tagLength;
        }
    }
    // The control takes C strings: NUL bytes inside the length are left out.
    std::string visible;
    visible.reserve(textLength);
    for (size_t i = 0; i < textLength; ++i)
        if (text[i] != '\0') visible += text[i];

    SetSel(-1, -1);
    long start = 0, end = 0;
    GetSel(start, end);
    ReplaceSel(visible.c_str());
    if (record.charFormat.dwEffects & CFE_LINK) m_links[visible] = record;
    SetSel(end, -1);
    SetSelectionCharFormat(record.charFormat);
    HideSelection(TRUE, FALSE);
}

void CChatRichEdit::ParseTag(const char* tag, size_t length, CHAT_LINK_RECORD* record) {
    CHAT_TAG parsed;
    ParseChatTag(tag, length, m_maxSize, m_linksAllowed != FALSE, &parsed);
    CHARFORMAT& cf = record->charFormat;
    cf.yHeight = parsed.size;
    cf.crTextColor = parsed.colour;
    record->sign = parsed.sign;
    static_assert(sizeof cf.szFaceName >= sizeof parsed.face);
    memcpy(cf.szFaceName, parsed.face, sizeof parsed.face);
    memcpy(record->linkTarget, parsed.link, sizeof record->linkTarget);
    if (parsed.effects & CHAT_EFFECT_UNDERLINE) cf.dwEffects |= CFE_UNDERLINE;
    if (parsed.effects & CHAT_EFFECT_BOLD) cf.dwEffects |= CFE_BOLD;
    if (parsed.effects & CHAT_EFFECT_ITALIC) cf.dwEffects |= CFE_ITALIC;
    if (parsed.effects & CHAT_EFFECT_LINK) cf.dwEffects |= CFE_LINK;
    // The picture lands before the run's text.
    if (parsed.hasPicture) InsertFace(parsed.picture);
}

void CChatRichEdit::InsertFace(int number) {
    if (!GetSafeHwnd()) return;
    HBITMAP picture = nullptr;
    auto cached = m_faces.find(number);
    if (cached != m_faces.end()) {
        picture = cached->second;
    } else {
        char path[MAX_PATH * 2];
        // Without a face folder there is nothing to insert (never a file of the working directory).
        if (m_faceFolder.IsEmpty()) return;
        snprintf(path, sizeof path, "%s%d.bmp", static_cast<LPCSTR>(m_faceFolder), number);
        if (!PathExists(path, FALSE)) return;
        picture = static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        // A file that does not decode is tried again next time: it may be complete by then.
        if (!picture) return;
        m_faces[number] = picture;
    }
    SetSel(-1, -1);
    // A picture the control refuses inserts nothing; the run goes on.
    if (InsertBitmapObject(*this, picture)) ++m_picturesInserted;
}

CString CChatRichEdit::GetLinkTarget(LPCSTR text, int* sign) const {
    auto it = m_links.find(text ? text : "");
    if (it == m_links.end()) return CString();
    if (sign) *sign = it->second.sign;
    return CString(it->second.linkTarget);
}

void CChatRichEdit::TrimOldLines() {
    int lines = GetLineCount();
    if (lines < kTrimAt) return;
    // The start of the paragraph that holds the first line to keep.
    long cut = LineIndex(lines - kKeepLines);
    if (cut <= 0) return;
    CString before;
    GetTextRange(cut - 1, cut, before);
    if (before != "\r") {
        // Inside a wrapped paragraph: cut at its end instead, so only whole paragraphs go.
        CString rest;
        GetTextRange(cut, -1, rest);
        const char* bytes = rest;
        const char* end = strchr(bytes, '\r');
        if (!end) return;
        long chars = 0;
        for (const char* p = bytes; p < end; ++p, ++chars)
            if (static_cast<unsigned char>(*p) >= 0x81 && static_cast<unsigned char>(*p) <= 0xFE && p + 1 < end) ++p;
        cut += chars + 1;
    }
    SetSel(0, cut);
    ReplaceSel("");
    HideSelection(TRUE, FALSE);
}
