// The four seat bubbles' texts, one per view position: the chat pane writes them, the table view
// draws them. Each keeps the text it showed before as its old text.
#pragma once

#include "platform/base/cstring.h"

class CSeatBubbles {
public:
    static constexpr int kPositions = 4;

    // The new text of a position; the previous one becomes the old text, except while the bubble
    // shows, when the old text takes the new one. Positions outside 0..3 are ignored.
    void Set(int viewPos, const char* text, bool showing) {
        if (viewPos < 0 || viewPos >= kPositions) return;
        CString next = text ? text : "";
        m_old[viewPos] = showing ? next : m_text[viewPos];
        m_text[viewPos] = next;
    }
    CString GetText(int viewPos) const { return Valid(viewPos) ? m_text[viewPos] : CString(); }
    CString GetOldText(int viewPos) const { return Valid(viewPos) ? m_old[viewPos] : CString(); }

private:
    static bool Valid(int viewPos) { return viewPos >= 0 && viewPos < kPositions; }
    CString m_text[kPositions];
    CString m_old[kPositions];
};
