// The chat display: a read-only rich edit that appends chat markup, keeps a map from each link's
// visible text to its target, and shows emoticons as pictures.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "panes/chat_markup.h"
#include "platform/afx/dc.h"
#include "platform/afx/richedit_ctrl.h"
#include "platform/base/cstring.h"

// The value of the link map, and the record in which one run's format is built.
struct CHAT_LINK_RECORD {
    CHARFORMAT charFormat;
    char linkTarget[CHAT_LINK_TARGET_SIZE];
    int32_t sign;  // 1: open the link with the user's web sign appended
};

// Makes sure the rich edit classes "RichEdit20A" and "RICHEDIT" are there; FALSE when they are not.
BOOL InitRichEdit20();

class CChatRichEdit : public CRichEditCtrl {
    DECLARE_DYNAMIC(CChatRichEdit)
public:
    // The display keeps the newest lines: on reaching kTrimAt lines it deletes the oldest
    // kTrimAt - kKeepLines whole lines at once.
    static constexpr int kKeepLines = 2000;
    static constexpr int kTrimAt = 2200;
    // Characters the control accepts: far above what kTrimAt lines of chat hold, so the line count,
    // not the control's default limit of 32K characters, decides what is kept.
    static constexpr long kTextLimit = 8L << 20;

    CChatRichEdit() = default;
    ~CChatRichEdit() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    virtual void EnableAutoUrlDetect(BOOL enable);

    void SetMaxSize(int twips) { m_maxSize = twips; }
    int GetMaxSize() const { return m_maxSize; }
    // The folder of the emoticon bitmaps, ending in a separator.
    void SetFaceFolder(LPCSTR folder);
    void EnableLinks(BOOL enable) { m_linksAllowed = enable; }
    BOOL LinksAllowed() const { return m_linksAllowed; }
    // "宋体", -12, weight 400, GB2312, selected into the control.
    void SetDefaultFont();

    // Appends a markup text at the end and scrolls to the bottom.
    void AppendMarkup(LPCSTR text);
    void AppendMarkup(const char* text, size_t length);
    // Appends one run: an optional tag and its text.
    void AppendRun(const char* run, size_t length);
    // Fills the record from a tag and inserts the tag's emoticon, if any, at the end.
    void ParseTag(const char* tag, size_t length, CHAT_LINK_RECORD* record);
    // Inserts emoticon number N at the end; nothing when its file is missing or does not load.
    void InsertFace(int number);

    // The target of the link with this visible text, and its sign flag; an empty string (and the
    // flag untouched) when the text is no link of the map.
    CString GetLinkTarget(LPCSTR text, int* sign) const;
    size_t LinkCount() const { return m_links.size(); }
    // Pictures inserted since the control was made.
    int PicturesInserted() const { return m_picturesInserted; }

private:
    // Deletes the oldest lines, whole paragraphs, once the display holds kTrimAt lines.
    void TrimOldLines();

    int m_maxSize = 2000;
    int m_picturesInserted = 0;
    CFont m_defaultFont;
    CString m_faceFolder;
    BOOL m_linksAllowed = TRUE;
    std::unordered_map<std::string, CHAT_LINK_RECORD> m_links;
    // One decoded picture per emoticon number, shared by every insertion of it.
    std::unordered_map<int, HBITMAP> m_faces;
};
