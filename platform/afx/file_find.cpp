#include "platform/afx/file_find.h"

#include <cstring>
#include <string>

#include "platform/base/gbk.h"

namespace {

// Where the folder part of a GBK path ends (after its last separator), skipping trail bytes; the
// separator found there, or 0.
size_t FolderEnd(const char* path, char* separator) {
    size_t end = 0;
    *separator = 0;
    for (size_t i = 0; path[i];) {
        bool lead = IsGbkLeadByte(static_cast<unsigned char>(path[i])) && path[i + 1];
        if (!lead && (path[i] == '\\' || path[i] == '/')) {
            end = i + 1;
            *separator = path[i];
        }
        i += lead ? 2 : 1;
    }
    return end;
}

}  // namespace

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    if (m_search != INVALID_HANDLE_VALUE) ::FindClose(m_search);
    m_search = INVALID_HANDLE_VALUE;
    m_hasNext = m_hasCurrent = false;
}

BOOL CFileFind::FindFile(LPCSTR name, DWORD) {
    Close();
    const char* pattern = name && *name ? name : "*.*";
    char separator = 0;
    size_t end = FolderEnd(pattern, &separator);
    // The root is the folder without its last separator, as the framework keeps it.
    m_root = CString(pattern, static_cast<int>(end ? end - 1 : 0));
    m_separator = separator ? separator : '\\';
    m_search = ::FindFirstFile(pattern, &m_next);
    m_hasNext = m_search != INVALID_HANDLE_VALUE;
    return m_hasNext ? TRUE : FALSE;
}

BOOL CFileFind::FindNextFile() {
    if (!m_hasNext) return FALSE;
    m_current = m_next;
    m_hasCurrent = true;
    m_hasNext = ::FindNextFile(m_search, &m_next) != FALSE;
    return m_hasNext ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const {
    return m_hasCurrent ? CString(m_current.cFileName) : CString();
}

CString CFileFind::GetFilePath() const {
    if (!m_hasCurrent) return CString();
    if (m_root.IsEmpty()) return CString(m_current.cFileName);
    CString path = m_root;
    path += m_separator;
    path += m_current.cFileName;
    return path;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const {
    if (!m_hasCurrent) return 0;
    return static_cast<ULONGLONG>(m_current.nFileSizeHigh) << 32 | m_current.nFileSizeLow;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
    if (!m_hasCurrent || !time) return FALSE;
    *time = m_current.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
    return m_hasCurrent && (m_current.dwFileAttributes & mask) ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const {
    if (!m_hasCurrent || !IsDirectory()) return FALSE;
    return std::strcmp(m_current.cFileName, ".") == 0 || std::strcmp(m_current.cFileName, "..") == 0 ? TRUE
                                                                                                     : FALSE;
}
