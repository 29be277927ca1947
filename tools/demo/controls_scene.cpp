// The "controls" scene: every standard control in one real window, the way a player sees them.
//
// The scene runs on one thread. A timer walks it through its steps: wait for the window to reach the
// screen, rest the pointer on the start button until its tooltip shows, open a popup menu (the timer
// keeps firing inside the menu's own loop), highlight its first item, and, with a screenshot asked for,
// put the window, the tip and the menu together in one picture as the screen shows them.
//
// With a screenshot it prints where the parts are in the picture, one "at NAME LEFT TOP RIGHT BOTTOM"
// line each, so what reads the picture need not guess the layout.
#include "tools/demo/controls_scene.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display/gtk.h"
#include "platform/gdi/gdi.h"
#include "platform/user/combobox.h"
#include "platform/user/controls.h"
#include "platform/user/imagelist.h"
#include "platform/user/listview.h"
#include "platform/user/menu.h"
#include "platform/user/progress.h"
#include "platform/user/richedit.h"
#include "platform/user/scrollbar.h"
#include "platform/user/tabctrl.h"
#include "platform/user/tooltip.h"
#include "platform/user/user.h"

namespace {

// The size of the client area, not of the whole window: RunControlsScene adds the frame around it.
// The right-hand panes take their width from it, 760 - 288 - 12 = 460.
constexpr int kClientWidth = 760;
constexpr int kClientHeight = 630;
constexpr int kProgressPos = 60;  // of 100
// Counted from zero. TakeScreenshot also reports the row after it as an unselected one, so with
// six rows in the list this may be 4 at most.
constexpr int kSelectedRow = 1;
// The limit in Step counts ticks of this length, so changing it changes how long a screenshot run
// waits before it gives up.
constexpr UINT_PTR kStepMs = 100;

enum Id {
    IdGroup = 100, IdNameLabel, IdName, IdRoomLabel, IdRoom, IdAutoReady, IdShowTips, IdFour, IdTwo, IdStart,
    IdCancel, IdProgressLabel, IdProgress, IdPaneLabel, IdPane, IdTabs, IdList, IdRich, IdMenuLabel,
    // The menu's items count up from here. None may be 0, because TrackPopupMenu answers 0 when
    // nothing was chosen.
    IdMenuFirst = 1200,
};

// Lives on the stack of RunControlsScene for as long as its message loop runs. The Make functions
// fill in the handles, and Step reads them from the first timer tick on.
struct Scene {
    ControlsSceneOptions options;
    HWND main = nullptr;
    HWND tip = nullptr;
    HWND start = nullptr;
    HWND list = nullptr;
    HWND progress = nullptr;
    HWND nameLabel = nullptr;
    HWND menuLabel = nullptr;
    HMENU menu = nullptr;
    HIMAGELIST images = nullptr;
    UINT_PTR timer = 0;
    // Moves forward only, and Step and Finish alone change it. Done also tells the Step call that
    // opened the menu that the scene has already been finished from inside the menu's loop.
    enum Step { WaitShown, WaitTip, InMenu, Done } step = WaitShown;
    int ticks = 0;
    // Counts the ticks that found the open menu on the screen, not those since it was asked for.
    int menuTicks = 0;
    bool failed = false;
};
// A timer callback gets no pointer of its own, so Step finds the scene here, and Make its default
// parent. It has to be set before the first control is made.
Scene* g_scene = nullptr;

// A stock object: it is shared, so nobody deletes it.
HFONT GuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Makes a visible child of the main window unless another parent is given; x and y count from the
// parent's client area. For a child window the menu argument carries the control's id. Gives
// nullptr when the window could not be made.
HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id, DWORD exStyle = 0,
          HWND parent = nullptr) {
    HWND control = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                  parent ? parent : g_scene->main, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  nullptr, nullptr);
    if (control) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
    return control;
}

// ---- A plain window with both scroll bars: lines of a long, wide text it scrolls through

constexpr int kPaneLines = 30;
constexpr int kPaneLineHeight = 18;
// The upper end of the horizontal scroll range, in pixels. It is a fixed figure, not measured from
// the lines, so longer texts need a larger one.
constexpr int kPaneTextWidth = 420;

// The pane keeps no state of its own: the two scroll bars hold the position, WM_VSCROLL and
// WM_HSCROLL change it, and WM_PAINT reads it back. The vertical position counts lines and the
// horizontal one pixels.
LRESULT PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            // The pane's class has no background brush, so the painting has to clear the old text
            // itself.
            FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
            SelectObject(dc, GuiFont());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            int top = GetScrollPos(hwnd, SB_VERT), left = GetScrollPos(hwnd, SB_HORZ);
            static const char* const kLines[] = {"第一局：东家胜，得分 +120", "第二局：南家胜，得分 +80",
                                                 "第三局：流局", "第四局：西家胜，得分 +200"};
            for (int i = top; i < kPaneLines; ++i) {
                int y = 4 + (i - top) * kPaneLineHeight;
                if (y > client.bottom) break;
                const char* line = kLines[i % 4];
                // The length is in bytes, not characters. Scrolling right makes the start
                // negative, which cuts off the left of the line.
                TextOut(dc, 6 - left, y, line, static_cast<int>(strlen(line)));
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_VSCROLL:
        case WM_HSCROLL: {
            // One switch serves both bars, since the left and right codes have the same values as
            // the up and down ones. A step is one line vertically but one pixel horizontally.
            int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_ALL;
            GetScrollInfo(hwnd, bar, &si);
            int pos = si.nPos;
            switch (LOWORD(wParam)) {
                case SB_LINEUP: pos -= 1; break;
                case SB_LINEDOWN: pos += 1; break;
                case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
                case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
                // The position comes from SCROLLINFO because the message itself carries just 16
                // bits of it.
                case SB_THUMBTRACK: pos = si.nTrackPos; break;
                default: break;
            }
            // pos may have run past either end here, for instance to -1 after a line up at the
            // top; keeping it in range is left to SetScrollPos.
            SetScrollPos(hwnd, bar, pos, TRUE);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// ---- The main window

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            // Ends the message loop in RunControlsScene.
            PostQuitMessage(0);
            return 0;
        // The player's close button and Finish both come this way, so the scene has one way to
        // end.
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Draws a 16 x 16 picture for the image list: a disc of the given colour on magenta. The caller
// owns the bitmap and has to delete it.
HBITMAP SquareBitmap(COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen's DC, not the memory one: a new memory DC holds a monochrome
    // bitmap, and a bitmap made to match it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 16};
    // The same magenta that MakeTabsAndList names as the mask colour; the two have to change
    // together.
    HBRUSH back = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, back);
    DeleteObject(back);
    HBRUSH fill = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    Ellipse(dc, 2, 2, 14, 14);
    // The brush has to leave the DC before it is deleted, and the bitmap before the caller hands
    // it on, since a bitmap can be selected into one DC at a time.
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Fills the left column, x from 12 to 272. The controls in the group box are its siblings, not its
// children, so their places too are counted from the main window's client area.
void MakeBasics(Scene& s) {
    const int gx = 12, gy = 8, gw = 260, gh = 222;
    Make(WC_BUTTON, "基本控件", BS_GROUPBOX, gx, gy, gw, gh, IdGroup);
    s.nameLabel = Make(WC_STATIC, "玩家昵称：", SS_LEFT, gx + 12, gy + 28, 76, 20, IdNameLabel);
    Make(WC_EDIT, "快乐的小明", ES_AUTOHSCROLL | WS_TABSTOP, gx + 92, gy + 24, 154, 24, IdName, WS_EX_CLIENTEDGE);
    Make(WC_STATIC, "游戏房间：", SS_LEFT, gx + 12, gy + 62, 76, 20, IdRoomLabel);
    // The height of 200 covers the dropped-down list as well, not just the closed box.
    HWND room = Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, gx + 92, gy + 58, 154, 200, IdRoom);
    for (const char* name : {"新手房间", "高手房间", "比赛房间"})
        SendMessage(room, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessage(room, CB_SETCURSEL, 1, 0);
    HWND ready = Make(WC_BUTTON, "自动准备", BS_AUTOCHECKBOX | WS_TABSTOP, gx + 12, gy + 96, 110, 22, IdAutoReady);
    SendMessage(ready, BM_SETCHECK, BST_CHECKED, 0);
    Make(WC_BUTTON, "显示提示", BS_AUTOCHECKBOX | WS_TABSTOP, gx + 134, gy + 96, 110, 22, IdShowTips);
    // WS_GROUP starts the set of radio buttons that switch each other off. The next one goes
    // without it to belong to the same set, and the start button's WS_GROUP ends the set.
    HWND four = Make(WC_BUTTON, "四人对局", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, gx + 12, gy + 126, 110, 22,
                     IdFour);
    SendMessage(four, BM_SETCHECK, BST_CHECKED, 0);
    Make(WC_BUTTON, "双人对局", BS_AUTORADIOBUTTON, gx + 134, gy + 126, 110, 22, IdTwo);
    s.start = Make(WC_BUTTON, "开始游戏", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, gx + 12, gy + 172, 110, 30, IdStart);
    Make(WC_BUTTON, "退出", BS_PUSHBUTTON | WS_TABSTOP, gx + 134, gy + 172, 110, 30, IdCancel);

    Make(WC_STATIC, "加载进度：", SS_LEFT, gx, 246, 76, 20, IdProgressLabel);
    s.progress = Make(PROGRESS_CLASS, nullptr, 0, gx + 80, 244, gw - 80, 20, IdProgress);
    SendMessage(s.progress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessage(s.progress, PBM_SETPOS, kProgressPos, 0);

    Make(WC_STATIC, "对局记录：", SS_LEFT, gx, 280, 120, 20, IdPaneLabel);
    HWND pane = Make("MavoDemoPane", nullptr, WS_VSCROLL | WS_HSCROLL, gx, 302, gw, 160, IdPane, WS_EX_CLIENTEDGE);
    RECT client;
    GetClientRect(pane, &client);
    SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, kPaneLines - 1,
                 static_cast<UINT>(client.bottom / kPaneLineHeight), 0, 0};
    SetScrollInfo(pane, SB_VERT, &v, TRUE);
    // Read again because setting up the vertical bar can change the client area, and the
    // horizontal page is its width.
    GetClientRect(pane, &client);
    SCROLLINFO h{sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, kPaneTextWidth, static_cast<UINT>(client.right), 0, 0};
    SetScrollInfo(pane, SB_HORZ, &h, TRUE);

    s.menuLabel = Make(WC_STATIC, "右键菜单（已打开）：", SS_LEFT, gx, 478, 200, 20, IdMenuLabel);
}

void MakeTabsAndList(Scene& s) {
    const int tx = 288, ty = 8, tw = kClientWidth - tx - 12, th = 262;
    // The list lies over the tab control as its sibling. WS_CLIPSIBLINGS keeps the tab control
    // from painting across it.
    HWND tabs = Make(WC_TABCONTROL, nullptr, WS_CLIPSIBLINGS, tx, ty, tw, th, IdTabs);
    const char* names[] = {"玩家列表", "聊天记录", "游戏设置"};
    for (int i = 0; i < 3; ++i) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(names[i]);
        SendMessage(tabs, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
    // Starts as the tab control's rectangle in the main window's coordinates; TCM_ADJUSTRECT with
    // FALSE shrinks it to the part below the tabs. The list is a child of the main window too, so
    // the result fits it without conversion.
    RECT area{tx, ty, tx + tw, ty + th};
    SendMessage(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    area = RECT{area.left + 4, area.top + 4, area.right - 4, area.bottom - 4};
    s.list = Make(WC_LISTVIEW, nullptr, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, area.left, area.top,
                  area.right - area.left, area.bottom - area.top, IdList, WS_EX_CLIENTEDGE);
    // Puts the list above the tab control, which was made first; the clipping of siblings goes by
    // this order.
    SetWindowPos(s.list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SendMessage(s.list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    s.images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 1);
    for (COLORREF c : {RGB(0, 160, 0), RGB(230, 160, 0), RGB(200, 0, 0), RGB(0, 90, 200)}) {
        HBITMAP square = SquareBitmap(c);
        // Magenta pixels become the transparent part. The image list keeps its own copy, so the
        // bitmap can be deleted at once.
        ImageList_AddMasked(s.images, square, RGB(255, 0, 255));
        DeleteObject(square);
    }
    SendMessage(s.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(s.images));
    struct Column {
        const char* title;
        int width;
        int format;
    };
    const Column columns[] = {{"玩家", 150, LVCFMT_LEFT}, {"积分", 80, LVCFMT_RIGHT}, {"状态", 100, LVCFMT_LEFT},
                              {"地区", 90, LVCFMT_LEFT}};
    for (int i = 0; i < 4; ++i) {
        LVCOLUMN column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(columns[i].title);
        column.cx = columns[i].width;
        column.fmt = columns[i].format;
        column.iSubItem = i;
        SendMessage(s.list, LVM_INSERTCOLUMN, i, reinterpret_cast<LPARAM>(&column));
    }
    const char* rows[][4] = {{"东风小王", "1280", "游戏中", "北京"}, {"南山老李", "960", "准备", "上海"},
                             {"西门飞雪", "2450", "离开", "广州"}, {"北国之春", "35", "空闲", "成都"},
                             {"快乐的小明", "700", "游戏中", "杭州"}, {"清风明月", "1515", "准备", "西安"}};
    for (int r = 0; r < 6; ++r) {
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = r;
        item.pszText = const_cast<char*>(rows[r][0]);
        // Four pictures for six rows: rows 4 and 5 use pictures 0 and 1 again.
        item.iImage = r % 4;
        // The texts of the other columns go to the index the list answers with, so they stay with
        // their row wherever it was put.
        int index = static_cast<int>(SendMessage(s.list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        for (int c = 1; c < 4; ++c) {
            LVITEM sub{};
            sub.iSubItem = c;
            sub.pszText = const_cast<char*>(rows[r][c]);
            SendMessage(s.list, LVM_SETITEMTEXT, index, reinterpret_cast<LPARAM>(&sub));
        }
    }
    LVITEM select{};
    // The mask names the bits to change; without it the state below would have no effect.
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(s.list, LVM_SETITEMSTATE, kSelectedRow, reinterpret_cast<LPARAM>(&select));
}

// Adds one piece of text at the end in its own format. The order matters: the selection goes to
// the end, the format is set for what is inserted there, and then the text goes in.
void AppendRun(HWND rich, const char* text, DWORD effects, COLORREF colour, bool auto_colour = false) {
    SendMessage(rich, EM_SETSEL, -1, -1);
    CHARFORMAT2 format{};
    format.cbSize = sizeof format;
    // Names all four properties every time, so one that is not asked for is switched off.
    // Otherwise the text after a bold name would be bold too.
    format.dwMask = CFM_BOLD | CFM_UNDERLINE | CFM_LINK | CFM_COLOR;
    // With CFE_AUTOCOLOR the control uses the system's text colour and ignores crTextColor, so
    // such callers pass 0.
    format.dwEffects = effects | (auto_colour ? CFE_AUTOCOLOR : 0);
    format.crTextColor = colour;
    SendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessage(rich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

void MakeRichEdit(Scene&) {
    // The class has to be registered before Make can create a window of it.
    RegisterRichEditClass();
    const int x = 288, y = 282, w = kClientWidth - x - 12, h = 180;
    HWND rich = Make(RICHEDIT_CLASS, nullptr, ES_MULTILINE | ES_READONLY | WS_VSCROLL, x, y, w, h, IdRich,
                     WS_EX_CLIENTEDGE);
    SendMessage(rich, EM_SETEVENTMASK, 0, ENM_LINK);
    AppendRun(rich, "【系统】", CFE_BOLD, RGB(0, 0, 200));
    AppendRun(rich, "欢迎来到游戏大厅，祝您游戏愉快！\r\n", 0, 0, true);
    AppendRun(rich, "南山老李：", CFE_BOLD, RGB(0, 128, 0));
    AppendRun(rich, "这局我要", 0, 0, true);
    AppendRun(rich, "赢回来", CFE_BOLD, RGB(200, 0, 0));
    AppendRun(rich, "，大家", 0, 0, true);
    AppendRun(rich, "小心", CFE_UNDERLINE, RGB(160, 0, 160));
    AppendRun(rich, "了。\r\n", 0, 0, true);
    AppendRun(rich, "【公告】新版规则说明请看 ", CFE_BOLD, RGB(200, 100, 0));
    // The link is marked by hand through CFE_LINK; the control is not asked to find addresses in
    // the text.
    AppendRun(rich, "http://www.example.com/rules", CFE_LINK | CFE_UNDERLINE, RGB(0, 0, 255));
    AppendRun(rich, "\r\n东风小王：好的，开始吧。", 0, 0, true);
}

// Needs the start button from MakeBasics, since the tip is tied to its handle.
void MakeTipAndMenu(Scene& s) {
    s.tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, s.main, nullptr,
                           nullptr, nullptr);
    SendMessage(s.tip, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
    SendMessage(s.tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(200, 0));
    // Thirty seconds, longer than the twenty a screenshot run may take, so the tip does not vanish
    // before the picture. The value travels in 16 bits, which leaves little room above it.
    SendMessage(s.tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(30000, 0));
    TOOLINFO info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND says that uId is a window's handle; TTF_SUBCLASS lets the tip watch that
    // window's mouse messages itself, so the message loop need not relay them.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = s.main;
    info.uId = reinterpret_cast<UINT_PTR>(s.start);
    info.lpszText = const_cast<LPSTR>("点击这里开始新的一局");
    SendMessage(s.tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));

    s.menu = CreatePopupMenu();
    AppendMenu(s.menu, MF_STRING, IdMenuFirst, "查看详细信息");
    AppendMenu(s.menu, MF_STRING, IdMenuFirst + 1, "邀请加入游戏");
    AppendMenu(s.menu, MF_STRING | MF_GRAYED, IdMenuFirst + 2, "呼叫玩家");
    AppendMenu(s.menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(s.menu, MF_STRING | MF_CHECKED, IdMenuFirst + 3, "显示头像");
    AppendMenu(s.menu, MF_STRING, IdMenuFirst + 4, "更多皮肤...");
}

// ---- The screenshot: the window with the tip and the menu painted in where the screen shows them

RECT ScreenRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Prints places counted from the outer top left corner of the window, which is the picture's
// corner. With the window at 60, 40, a left top of 84, 220 on the screen becomes 24 180.
void Report(const char* name, RECT r, const RECT& origin) {
    printf("at %s %ld %ld %ld %ld\n", name, static_cast<long>(r.left - origin.left),
           static_cast<long>(r.top - origin.top), static_cast<long>(r.right - origin.left),
           static_cast<long>(r.bottom - origin.top));
}

// Finds the popup's window by its place: it takes the first item's rectangle and asks which window
// lies one pixel inside it. Gives nullptr, and leaves item alone, when the item has no rectangle.
HWND MenuWindow(HMENU menu, RECT* item) {
    RECT r{};
    if (!GetMenuItemRect(nullptr, menu, 0, &r)) return nullptr;
    if (item) *item = r;
    return WindowFromPoint(POINT{r.left + 1, r.top + 1});
}

// Called from a timer tick inside the menu's loop, while the tip and the menu are still open. It
// prints the places only once the file is written, so a failed run leaves no lines about a picture
// that is not there.
bool TakeScreenshot(Scene& s) {
    // Sends out drawing that is still waiting, so the capture has it.
    if (DisplayBackend* display = GetGtkDisplay()) display->Flush();
    cairo_surface_t* whole = CaptureGtkWindow(s.main);
    if (!whole) return false;
    RECT origin = ScreenRect(s.main);
    RECT item{};
    HWND popup = MenuWindow(s.menu, &item);
    cairo_t* cr = cairo_create(whole);
    // The menu comes last and so covers the tip where they overlap. A part that cannot be captured
    // is left out without failing the picture.
    for (HWND over : {s.tip, popup}) {
        cairo_surface_t* part = over ? CaptureGtkWindow(over) : nullptr;
        if (!part) continue;
        RECT r = ScreenRect(over);
        cairo_set_source_surface(cr, part, r.left - origin.left, r.top - origin.top);
        cairo_paint(cr);
        cairo_surface_destroy(part);
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(whole, s.options.screenshot.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(whole);
    if (!ok) return false;
    Report("window", origin, origin);
    Report("menu", ScreenRect(popup), origin);
    Report("menu-item", item, origin);
    Report("tip", ScreenRect(s.tip), origin);
    Report("progress", ScreenRect(s.progress), origin);
    printf("progress-fill %d\n", kProgressPos);
    for (int row : {kSelectedRow, kSelectedRow + 1}) {
        RECT r{};
        // LVM_GETITEMRECT reads from left which part of the row is wanted, then overwrites it with
        // the answer.
        r.left = LVIR_BOUNDS;
        SendMessage(s.list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
        // Treats the rectangle as two points, left top and right bottom, and turns them from the
        // list's coordinates into the screen's, which Report expects.
        MapWindowPoints(s.list, nullptr, reinterpret_cast<POINT*>(&r), 2);
        Report(row == kSelectedRow ? "list-selected" : "list-other", r, origin);
    }
    Report("label", ScreenRect(s.nameLabel), origin);
    printf("screenshot %s\n", s.options.screenshot.c_str());
    fflush(stdout);
    return true;
}

// Being marked visible is not enough: the window must also have a native window behind it. A null
// handle counts as not on the screen.
bool OnScreen(HWND window) { return window && IsWindowVisible(window) && GetGtkNativeWindowId(window) != 0; }

// Puts the real pointer at a point of the screen, as the user's hand would.
void PointerTo(POINT p) {
    // The GDK calls are handed to the GTK thread, with the point copied along. If there is no
    // display, seat or pointer, nothing moves.
    RunOnGtkThread(nullptr, [p](GtkWidget*) {
        GdkDisplay* display = gdk_display_get_default();
        GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        if (pointer) gdk_device_warp(pointer, gdk_display_get_default_screen(display), p.x, p.y);
        if (display) gdk_display_flush(display);
    });
}

// Sets Done before ending the menu, because the Step call waiting in TrackPopupMenu checks it on
// return. The close is posted, not sent, so the window is not destroyed in the middle of a timer
// call.
void Finish(Scene& s, bool failed) {
    s.step = Scene::Done;
    s.failed = failed;
    KillTimer(nullptr, s.timer);
    EndMenu();
    PostMessage(s.main, WM_CLOSE, 0, 0);
}

// One tick of the scene. A step that is not ready just returns and is tried again on the next
// tick. While the menu is open, these calls run inside the earlier Step call that opened it.
void Step(HWND, UINT, UINT_PTR, DWORD) {
    Scene& s = *g_scene;
    ++s.ticks;
    bool shooting = !s.options.screenshot.empty();
    // Only a screenshot run has a time limit; without one the scene may wait as long as the player
    // likes.
    if (shooting && s.ticks > 200) {  // twenty seconds
        fprintf(stderr, "mavo_demo: the scene never came up whole on the screen\n");
        Finish(s, true);
        return;
    }
    switch (s.step) {
        case Scene::WaitShown: {
            if (!OnScreen(s.main)) return;
            RECT r = ScreenRect(s.start);
            PointerTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            s.step = Scene::WaitTip;
            return;
        }
        case Scene::WaitTip: {
            if (!OnScreen(s.tip)) return;
            // Has to be set before the menu opens: TrackPopupMenu does not return until the menu
            // closes, and the ticks inside it must already find InMenu.
            s.step = Scene::InMenu;
            // The list has the focus (the window is active by now), so its selected row shows in the
            // highlight colours.
            SetFocus(s.list);
            RECT label = ScreenRect(s.menuLabel);
            // The menu's own loop runs the timer from here on; its answer is the player's choice.
            UINT chosen = static_cast<UINT>(
                TrackPopupMenu(s.menu, TPM_RETURNCMD | TPM_LEFTALIGN, label.left + 150, label.top + 4, 0, s.main, nullptr));
            if (chosen) printf("chosen %u\n", chosen);
            fflush(stdout);
            if (!shooting) KillTimer(nullptr, s.timer);  // the scene is all there; the player looks on
            // The menu closed before the picture was taken, for instance by a click elsewhere.
            // Ending as failed keeps the run from waiting for a menu that will not come back.
            if (s.step != Scene::Done && shooting) Finish(s, true);
            return;
        }
        case Scene::InMenu: {
            if (!shooting) return;
            HWND popup = MenuWindow(s.menu, nullptr);
            if (!OnScreen(popup)) return;
            // The first item highlighted by the keyboard, as a player going down the menu sees it.
            if (s.menuTicks++ == 0) {
                PostMessage(s.main, WM_KEYDOWN, VK_DOWN, 0);
                return;
            }
            // The tick that posts the key leaves the count at 1, and the next ones make it 2, 3
            // and 4, so the picture is taken three ticks, about 300 ms, after the key.
            if (s.menuTicks < 4) return;  // a moment for the bar to reach the screen
            Finish(s, !TakeScreenshot(s));
            return;
        }
        case Scene::Done:
            return;
    }
}

}  // namespace

// Gives 0 when the scene ran, 1 when the window could not be made or the screenshot failed, and 3
// without a display.
int RunControlsScene(const ControlsSceneOptions& options) {
    if (!StartGtkDisplay()) {
        fprintf(stderr,
                "mavo_demo: no X display to show the controls on (set DISPLAY, or run it under xvfb-run -a)\n");
        return 3;
    }
    Scene scene;
    scene.options = options;
    g_scene = &scene;

    WNDCLASS pane{};
    pane.lpfnWndProc = PaneProc;
    pane.lpszClassName = "MavoDemoPane";
    pane.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&pane);
    WNDCLASS main{};
    main.lpfnWndProc = MainProc;
    main.lpszClassName = "MavoDemoControls";
    main.hCursor = LoadCursor(nullptr, IDC_ARROW);
    main.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClass(&main);

    // No sizing border, since the controls have fixed places. WS_CLIPCHILDREN keeps the window's
    // background from being painted over them.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    scene.main = CreateWindowEx(0, "MavoDemoControls", "Tarvel 控件一览", style, 60, 40, kClientWidth,
                                kClientHeight, nullptr, nullptr, nullptr, nullptr);
    if (!scene.main) {
        fprintf(stderr, "mavo_demo: the window could not be made\n");
        StopGtkDisplay();
        return 1;
    }
    // The frame around a client area of the scene's size.
    RECT outer{}, inner{};
    GetWindowRect(scene.main, &outer);
    GetClientRect(scene.main, &inner);
    // The window was made with the wanted client size as its outer size, so what the client area
    // lacks is the frame. If inner.right came out as 748, the frame would be 12 and the new width
    // 2 * 760 - 748 = 772.
    SetWindowPos(scene.main, nullptr, 0, 0, 2 * kClientWidth - inner.right, 2 * kClientHeight - inner.bottom,
                 SWP_NOMOVE | SWP_NOZORDER);
    MakeBasics(scene);
    MakeTabsAndList(scene);
    MakeRichEdit(scene);
    MakeTipAndMenu(scene);
    ShowWindow(scene.main, SW_SHOW);
    UpdateWindow(scene.main);
    // Started last, when all the handles Step uses are filled in. It belongs to no window, so the
    // id SetTimer returns is what KillTimer needs.
    scene.timer = SetTimer(nullptr, 0, kStepMs, Step);

    MSG msg;
    // Ends on WM_QUIT, which gives 0, and on an error, which gives -1.
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Finish has already stopped the timer in a screenshot run, but a player can close the window
    // while it still runs.
    KillTimer(nullptr, scene.timer);
    // A popup menu belongs to no window, so it does not go away with the main one.
    DestroyMenu(scene.menu);
    ImageList_Destroy(scene.images);
    g_scene = nullptr;
    StopGtkDisplay();
    return scene.failed ? 1 : 0;
}

int RunControlsScene(int argc, char** argv) {
    ControlsSceneOptions options;
    // Starts at 2 because argv[1] is the scene's name. A --screenshot with no file after it falls
    // through to the usage message, and if it is given twice the last file counts.
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else {
            fprintf(stderr, "usage: mavo_demo controls [--screenshot FILE.png]\n");
            return 2;
        }
    }
    return RunControlsScene(options);
}
