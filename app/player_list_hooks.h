// The player list's hooks. Bodies come with their length; a hook that parses one reads within it.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

struct USER_RECORD;

class CPlayerListHooks {
public:
    virtual ~CPlayerListHooks() = default;

    virtual void OnSystemMessage(const BYTE* body, size_t length) = 0;
    virtual void RemoveUserRow(const USER_RECORD& record) = 0;
    virtual void AddUserRow(const USER_RECORD& record) = 0;
    virtual void RemoveWatcher(const USER_RECORD& record) = 0;
    // An onlooker joined (the lobby's record, already in the roster).
    virtual void AddWatcher(const USER_RECORD& record) { (void)record; }
    virtual void RefillSeats() = 0;
    virtual void RefreshUserInfoList(const BYTE* body, size_t length) = 0;
    virtual void UpdateSilver(const BYTE* body, size_t length) = 0;
    virtual void OnClothesChange(const BYTE* body, size_t length) = 0;
    virtual void OnMembershipChange(const BYTE* body, size_t length) = 0;
    virtual void RefillSeatsAfterMove() = 0;
    virtual void OnLotteryStart(const BYTE* body, size_t length) = 0;
    virtual void OnLotteryDraw(const BYTE* body, size_t length) = 0;
    virtual void OnLotteryWon(const BYTE* body, size_t length) = 0;
    virtual void OnLotteryBroadcast(const BYTE* body, size_t length) = 0;
    virtual void UpdateAfterResult(const BYTE* body, size_t length) = 0;
    virtual void UpdateSilverAndScore(const BYTE* body, size_t length) = 0;
    virtual void UpdateScore(const BYTE* body, size_t length) = 0;

    // ---- The game's player list
    virtual void UpdateRoundResult(const BYTE* body, size_t length) = 0;
    virtual void ShowWatchAskPopup(int askerUserId) = 0;
    // The reason is a terminated copy of at most 63 bytes.
    virtual void ShowQuitAskPopup(int askerUserId, const char* reason) = 0;
};
