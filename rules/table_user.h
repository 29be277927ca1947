#pragma once
// A user as the table rules see it. The host creates user objects and hands them to the engine,
// which owns them from then on and deletes them through this virtual destructor.

#include "platform/base/types.h"

class CTableUser {
public:
    virtual ~CTableUser() = default;
    // Whether the user still takes part (counted by CTableRules::CountActiveUsers).
    virtual BOOL IsActive() const { return TRUE; }

    int m_userId = 0;
    int m_flags = 0;    // bit 0x1: eligible for loss relief
    int m_visitor = 0;  // non-zero: a visitor, not a player
    int m_score = 0;
    int m_holding = 0;  // silver
    int m_scoreLevel = 0;
    int m_gamesPlayed = 0;
    int m_seedA = 0;  // two values the shuffle seed is taken from
    int m_seedB = 0;
    int m_playMinutes = 0;  // grown by CTableRules::AddToUserTotals after each settled hand
};

// The host side's user: one that can be marked inactive (a player who left mid-game).
class CHostUser : public CTableUser {
public:
    explicit CHostUser(int userId, int score = 0, int holding = 0) {
        m_userId = userId;
        m_score = score;
        m_holding = holding;
    }
    BOOL IsActive() const override { return m_active; }
    void SetActive(BOOL active) { m_active = active; }

private:
    BOOL m_active = TRUE;
};
