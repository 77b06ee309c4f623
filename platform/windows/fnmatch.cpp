#include <fnmatch.h>

namespace {

// Matches the set starting after '[' at `p` against `c`; answers the
// position after the closing ']' (or nullptr when the set is not closed, so
// '[' is taken as itself) and whether `c` is in the set.
const char* match_set(const char* p, unsigned char c, bool& matched) {
    bool negated = false;
    if (*p == '!' || *p == '^') {
        negated = true;
        ++p;
    }
    bool found = false;
    bool first = true;
    while (*p != '\0' && (first || *p != ']')) {
        first = false;
        const unsigned char low = static_cast<unsigned char>(*p);
        ++p;
        unsigned char high = low;
        if (*p == '-' && p[1] != ']' && p[1] != '\0') {
            high = static_cast<unsigned char>(p[1]);
            p += 2;
        }
        if (c >= low && c <= high) found = true;
    }
    if (*p != ']') return nullptr;
    matched = found != negated;
    return p + 1;
}

bool match(const char* p, const char* s) {
    for (;; ++p, ++s) {
        switch (*p) {
        case '\0':
            return *s == '\0';
        case '?':
            if (*s == '\0') return false;
            break;
        case '*':
            while (*p == '*') ++p;
            if (*p == '\0') return true;
            for (; *s != '\0'; ++s)
                if (match(p, s)) return true;
            return match(p, s);
        case '[': {
            if (*s == '\0') return false;
            bool in_set = false;
            const char* after = match_set(p + 1, static_cast<unsigned char>(*s), in_set);
            if (after == nullptr) {
                if (*s != '[') return false;
                break;
            }
            if (!in_set) return false;
            p = after - 1;
            break;
        }
        default:
            if (*p != *s) return false;
            break;
        }
    }
}

}  // namespace

extern "C" int fnmatch(const char* pattern, const char* string, int) {
    return match(pattern, string) ? 0 : FNM_NOMATCH;
}
