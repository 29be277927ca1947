// The emoticon picker: a popup of emoticon buttons, 10 to a row, that the chat pane owns. A click
// sends WM_CHAT_SEND_FACE with the emoticon's number to the owner; losing the focus hides it.
#pragma once

#include "controls/flat_button.h"
#include "platform/afx/imagelist.h"
#include "platform/afx/wnd.h"
#include "platform/base/cstring.h"

class CFacePicker : public CWnd {
    DECLARE_DYNAMIC(CFacePicker)
public:
    static constexpr int kMaxFaces = 256;
    static constexpr int kColumns = 10;
    static constexpr int kCell = 24;
    static constexpr int kImage = 20;

    CFacePicker() = default;
    ~CFacePicker() override;

    void SetOwnerPane(CWnd* owner) { m_owner = owner; }
    CWnd* GetOwnerPane() const { return m_owner; }
    void SetFaceFolder(LPCSTR folder) { m_folder = folder ? folder : ""; }
    // Makes the popup window (its creation loads the emoticons).
    BOOL CreatePicker(CWnd* owner);
    // 240 wide, 24 high for every started row of 10.
    CSize GetGridSize() const;
    // Right-aligned with the button's window rectangle and directly above it, shown.
    void ShowAbove(const RECT& buttonScreenRect);

    int GetFaceCount() const { return m_count; }
    CImageList& GetImageList() { return m_images; }
    CFlatButton& GetButton(int index) { return m_buttons[index]; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnKillFocus(CWnd* newWindow);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnFace(UINT id);
    void LoadFaces();
    DECLARE_MESSAGE_MAP()

    CWnd* m_owner = nullptr;
    CString m_folder;
    CImageList m_images;
    int m_count = 0;
    CFlatButton m_buttons[kMaxFaces];
};
