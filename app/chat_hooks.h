// The chat pane's hooks: the framework's chat view and the game's chat lines. Bodies come with their
// length; a hook that parses one reads within it.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

struct USER_RECORD;

class CChatHooks {
public:
    virtual ~CChatHooks() = default;

    // ---- The framework's chat view
    virtual void OnSystemMessage(const BYTE* body, size_t length) = 0;
    virtual void OnCallPlayer(const BYTE* body, size_t length) = 0;
    virtual void OnPlayerSay(const BYTE* body, size_t length) = 0;
    virtual void OnChatNotice(const BYTE* body, size_t length) = 0;
    virtual void OnPlayerLeaveTable(const USER_RECORD& record) = 0;
    virtual void OnPlayerEnterTable(const USER_RECORD& record) = 0;
    virtual void OnLookerLeave(const USER_RECORD& record) = 0;
    // An onlooker joined (the lobby's record of him).
    virtual void OnLookerEnter(const USER_RECORD& record) { (void)record; }
    virtual void OnRandomTable(const BYTE* body, size_t length) = 0;
    virtual void OnSilverNotice(const BYTE* body, size_t length) = 0;
    virtual void OnNewClothes(const BYTE* body, size_t length) = 0;
    virtual void OnMembershipChange(const BYTE* body, size_t length) = 0;
    virtual void OnTableMoved(const BYTE* body, size_t length) = 0;
    virtual void OnAmuletUsed(const BYTE* body, size_t length) = 0;
    virtual void OnNamesUpdate() = 0;
    virtual void OnLotteryStart(const BYTE* body, size_t length) = 0;
    virtual void OnLotteryDraw(const BYTE* body, size_t length) = 0;
    virtual void OnLotteryWon(const BYTE* body, size_t length) = 0;
    virtual void OnLotteryBroadcast(const BYTE* body, size_t length) = 0;
    virtual void OnGainNotice(const BYTE* body, size_t length) = 0;
    virtual void OnOtherGameResult(const BYTE* body, size_t length) = 0;

    // ---- The game's chat lines and seat bubbles
    virtual void AddPlayerStartLine(const BYTE* body, size_t length) = 0;
    virtual void AddRoundStartLine(const BYTE* body, size_t length) = 0;
    virtual void AddWatchPermissionLine(const BYTE* body, size_t length) = 0;
    virtual void AddBankerLines(const BYTE* body, size_t length) = 0;
    // The bubble text of a view position (0..3).
    virtual void SetSeatBubbleText(int viewPos, const char* text) = 0;
};
