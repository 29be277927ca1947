/*
 * Checks copy and paste from the bare calls up to whole controls. Text enters as a global memory
 * block in GBK; with a headless display in place it is shared as UTF-8 and converted back on
 * reading, and without one it stays in the process. Narrow literals here stand for GBK bytes and
 * u8 ones for what the display holds, so the comparisons depend on that encoding. Other tests
 * cover the framework's rich edit wrapper and a rich edit made from a dialog template, and the
 * last ones pass text between an edit and a rich edit under one parent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/afx/richedit_ctrl.h"
#include "platform/display/headless.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/clipboard.h"
#include "tests/platform/richedit/richedit_support.h"

namespace {

// Emptying between open and set is what makes the caller the owner; without it the set is refused.
// Once accepted the block belongs to the clipboard, so it is freed here on refusal alone.
bool PutText(HWND owner, const std::string& gbk) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, gbk.size() + 1);
    memcpy(GlobalLock(block), gbk.c_str(), gbk.size() + 1);
    GlobalUnlock(block);
    bool ok = SetClipboardData(CF_TEXT, block) == block;
    if (!ok) GlobalFree(block);
    CloseClipboard();
    return ok;
}

// The clipboard keeps the block it hands out, so the text is copied before the close and the block
// is unlocked but not freed. With no text there, `*gbk` is left as it was.
bool TakeText(HWND owner, std::string* gbk) {
    if (!OpenClipboard(owner)) return false;
    HANDLE data = GetClipboardData(CF_TEXT);
    bool ok = data != nullptr;
    if (ok) {
        *gbk = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return ok;
}

TEST(Clipboard, GbkTextReachesTheSystemClipboardAsUtf8AndComesBack) {
    ScopedHeadlessDisplay display;
    ASSERT_TRUE(PutText(nullptr, "牌局：甲乙丙丁"));
    std::string utf8;
    ASSERT_TRUE(display->Clipboard(&utf8));
    EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"牌局：甲乙丙丁"));
    // Another program's text arrives as GBK.
    display->SetClipboard(reinterpret_cast<const char*>(u8"别的程序ᚠ"));
    std::string gbk;
    ASSERT_TRUE(TakeText(nullptr, &gbk));
    EXPECT_EQ(gbk, "别的程序?") << "characters GBK lacks become '?'";
    display->ClearClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(TakeText(nullptr, &gbk));
}

TEST(Clipboard, WithoutADisplayTheProcessKeepsIt) {
    ASSERT_EQ(GetDisplayBackend(), nullptr);
    ASSERT_TRUE(PutText(nullptr, "进程内"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    std::string gbk;
    ASSERT_TRUE(TakeText(nullptr, &gbk));
    EXPECT_EQ(gbk, "进程内");
}

TEST(Clipboard, OnlyTheOwnerSetsDataAndOneThreadOpensItAtATime) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GlobalAlloc(GHND, 4);
    // A refused block stays with the caller, which is why the same one can be offered again after
    // the emptying.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr) << "not emptied: not the owner";
    TestThread other([] { EXPECT_FALSE(OpenClipboard(nullptr)); });
    other.Join();
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard()) << "closed";
}

TEST(GlobalMemory, BlocksLockFreeAndRefuseBadHandles) {
    HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 8u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[7], 0);
    // False here reports the lock count reaching zero, not a failure.
    EXPECT_FALSE(GlobalUnlock(block)) << "no lock left";
    // GlobalFree answers null on success and the handle itself on failure, so the repeat below
    // expects `block`.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
}

TEST_F(RichEditFixture, FrameworkClassReadsSelectionAndRanges) {
    Open();
    CRichEditCtrl ctrl;
    ASSERT_TRUE(ctrl.SubclassWindow(rich));
    ctrl.ReplaceSel("第一段\r\n第二段");
    ctrl.SetSel(4, 7);
    EXPECT_STREQ(static_cast<const char*>(ctrl.GetSelText()), "第二段");
    CString range;
    // The result counts bytes: three GBK characters of two and the '\r' make 7.
    EXPECT_EQ(ctrl.GetTextRange(0, 4, range), 7);
    EXPECT_STREQ(static_cast<const char*>(range), "第一段\r");
    EXPECT_EQ(ctrl.GetTextLength(), static_cast<long>(strlen("第一段\r\n第二段")));
    EXPECT_EQ(ctrl.GetLineCount(), 2);
    long start = 0, end = 0;
    ctrl.SetSel(-1, -1);
    ctrl.GetSel(start, end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 7);
    // The fixture destroys the window in TearDown, so the wrapper lets go of it first.
    ctrl.UnsubclassWindow();
}

// A dialog template's rich edit control, by the old class name and the chat pane's style, takes the
// dialog's font as its default format.
TEST(RichEditInDialog, TemplateControlIsARichEdit) {
    ScopedHeadlessDisplay display;
    const DialogItemTemplate items[] = {{RICHEDIT_CLASS10A, 1005, 0x50210004, 0, 2, 2, 100, 60, ""}};
    const DialogTemplate tmpl{147, WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 110, 70, "", "宋体", 9, items, 1,
                              nullptr};
    HWND dialog = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(dialog, nullptr);
    HWND rich = GetDlgItem(dialog, 1005);
    ASSERT_NE(rich, nullptr);
    char name[32] = {};
    GetClassName(rich, name, sizeof name);
    EXPECT_STREQ(name, "RICHEDIT");
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("对话框里的\r\n两行"));
    EXPECT_EQ(SendMessage(rich, EM_GETLINECOUNT, 0, 0), 2);
    CHARFORMAT def{};
    def.cbSize = sizeof def;
    SendMessage(rich, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&def));
    // Heights are in twips, 20 to a point: 9 * 20 = 180.
    EXPECT_EQ(def.yHeight, 180) << "9 points";
    EXPECT_STREQ(def.szFaceName, "宋体");
    DestroyWindow(dialog);
}

struct EditPair : RichEditFixture {
    HWND edit = nullptr;
    void OpenBoth(DWORD editStyle) {
        // The parent must exist before the edit, its second child. The rich edit moves down to
        // rows 40 to 119, clear of the edit in 0 to 19, so its coordinates no longer match the
        // parent's.
        Open(320, 120);
        MoveWindow(rich, 0, 40, 320, 80, TRUE);
        edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | editStyle, 0, 0, 320, 20, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)), nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
    }
    std::string EditText() {
        char buffer[256] = {};
        GetWindowText(edit, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(EditPair, TextTravelsFromAnEditToARichEditAndBack) {
    OpenBoth(ES_AUTOHSCROLL);
    SetWindowText(edit, "输入框的字abc");
    SendMessage(edit, EM_SETSEL, 0, -1);
    SendMessage(edit, WM_CHAR, 3, 0);  // Ctrl+C
    SendMessage(rich, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), "输入框的字abc");
    std::string shared;
    ASSERT_TRUE(display->Clipboard(&shared));
    EXPECT_EQ(shared, reinterpret_cast<const char*>(u8"输入框的字abc"));

    // A read-only rich edit still copies; a single-line edit takes the first line of what it pastes.
    SendMessage(rich, EM_SETREADONLY, TRUE, 0);
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\r\n第二行"));
    // The first line has 8 characters and its break is position 8, so this takes "的字abc", the
    // break and "第二". The edit has to stop at the break.
    Select(3, 11);
    SendMessage(rich, WM_COPY, 0, 0);
    SetWindowText(edit, "");
    SendMessage(edit, WM_CHAR, 22, 0);  // Ctrl+V
    EXPECT_EQ(EditText(), "的字abc");

    // An edit counts bytes where the rich edit counts characters: 0 to 2 is the one character "的".
    SendMessage(edit, EM_SETSEL, 0, 2);
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(EditText(), "字abc");
    ASSERT_TRUE(display->Clipboard(&shared));
    EXPECT_EQ(shared, reinterpret_cast<const char*>(u8"的"));
}

TEST_F(EditPair, PasswordsAndReadOnlyEditsKeepTheClipboard) {
    OpenBoth(ES_PASSWORD);
    display->SetClipboard("before");
    SetWindowText(edit, "secret");
    SendMessage(edit, EM_SETSEL, 0, -1);
    SendMessage(edit, WM_COPY, 0, 0);
    SendMessage(edit, WM_CUT, 0, 0);
    std::string shared;
    display->Clipboard(&shared);
    EXPECT_EQ(shared, "before");
    EXPECT_EQ(EditText(), "secret");
    // Without its password character the edit may copy again, so what follows tests read-only
    // alone. The clipboard still holds "before", which a paste let through would show.
    SendMessage(edit, EM_SETPASSWORDCHAR, 0, 0);
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    SendMessage(edit, EM_SETSEL, 0, -1);
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(EditText(), "secret");
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(EditText(), "secret");
    SendMessage(edit, WM_COPY, 0, 0);
    display->Clipboard(&shared);
    EXPECT_EQ(shared, "secret");
}

}  // namespace
