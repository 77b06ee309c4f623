// The POSIX wildcard match, for the C library of Windows, which has none:
// '*' any run of characters, '?' one character, '[...]' one of a set ('!'
// or '^' first negates it, "a-z" a range).  The backslash is the path
// separator there and matches itself (as with FNM_NOESCAPE).  Only flags 0
// is supported; the answer is 0 for a match and FNM_NOMATCH otherwise.
#pragma once

#define FNM_NOMATCH 1

#ifdef __cplusplus
extern "C" {
#endif
int fnmatch(const char* pattern, const char* string, int flags);
#ifdef __cplusplus
}
#endif
