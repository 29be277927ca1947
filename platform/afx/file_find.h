// CFileFind: the framework's walk over FindFirstFile's matches. FindFile starts a search and
// FindNextFile steps to each match in turn (it answers FALSE when the match it stepped to is the
// last one, which is still valid); the getters describe the current match.
#pragma once

#include "platform/afx/object.h"
#include "platform/base/cstring.h"
#include "platform/user/file_find.h"

class CFileFind : public CObject {
public:
    CFileFind() = default;
    ~CFileFind() override;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // nullptr searches "*.*" in the current folder. FALSE when nothing matches.
    virtual BOOL FindFile(LPCSTR name = nullptr, DWORD flags = 0);
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    // The folder of the pattern as given, joined to the name with the pattern's own separator.
    CString GetFilePath() const;
    CString GetFileTitle() const;  // the name without its last extension
    CString GetRoot() const { return m_root; }
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(FILETIME* time) const;
    BOOL MatchesMask(DWORD mask) const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    // "." or "..".
    BOOL IsDots() const;

private:
    HANDLE m_search = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATA m_next{};     // found, not yet stepped to
    WIN32_FIND_DATA m_current{};  // the match the getters describe
    bool m_hasNext = false;
    bool m_hasCurrent = false;
    CString m_root;
    char m_separator = '\\';
};
