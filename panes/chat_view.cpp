#include "panes/chat_view.h"

IMPLEMENT_DYNCREATE(CChatView, CGameChatView)

CChatView::CChatView() = default;

CChatView::~CChatView() = default;
