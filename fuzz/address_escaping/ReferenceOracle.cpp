/*
 * Resolves a reference against a base by a plain reading of generic URI resolution: Split cuts
 * each string into an optional scheme, authority, query and fragment plus a path, and
 * OracleResolve takes each target part from either the reference or the base. RemoveDots collapses
 * "." and ".." segments, and Merge joins a relative path onto the base's directory. The parts are
 * joined again with their delimiters only where present, so a present but empty query still gives
 * a "?".
 */
#include "ReferenceOracle.h"

#include <optional>

namespace {

// Optional parts keep absent apart from empty: "a?" has an empty query, "a" has none.
struct Parts {
    std::optional<std::string> scheme, authority, query, fragment;
    std::string path;
};

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeChar(char c) {
    return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Appendix B, read left to right; a scheme must also match ALPHA *( ALPHA / DIGIT / "+" / "-"
// / "." ), else the text before ":" is part of the path.
Parts Split(std::string_view s) {
    Parts p;
    std::size_t i = 0;
    std::size_t j = 0;
    while (j < s.size() && s[j] != ':' && s[j] != '/' && s[j] != '?' && s[j] != '#') ++j;
    // j > 0 keeps a leading ":" from making an empty scheme; text such as "1a:b" fails the check
    // and stays part of the path.
    if (j > 0 && j < s.size() && s[j] == ':') {
        bool valid = IsAlpha(s[0]);
        for (std::size_t k = 1; k < j; ++k) valid = valid && IsSchemeChar(s[k]);
        if (valid) {
            p.scheme = std::string(s.substr(0, j));
            i = j + 1;
        }
    }
    // An authority is read only at the very start or right after a scheme.
    if (s.substr(i, 2) == "//") {
        std::size_t k = i + 2;
        while (k < s.size() && s[k] != '/' && s[k] != '?' && s[k] != '#') ++k;
        p.authority = std::string(s.substr(i + 2, k - i - 2));
        i = k;
    }
    std::size_t k = i;
    while (k < s.size() && s[k] != '?' && s[k] != '#') ++k;
    p.path = std::string(s.substr(i, k - i));
    i = k;
    if (i < s.size() && s[i] == '?') {
        k = i + 1;
        while (k < s.size() && s[k] != '#') ++k;
        p.query = std::string(s.substr(i + 1, k - i - 1));
        i = k;
    }
    if (i < s.size() && s[i] == '#') p.fragment = std::string(s.substr(i + 1));
    return p;
}

bool Begins(const std::string& s, const char* prefix) {
    return s.compare(0, std::string(prefix).size(), prefix) == 0;
}

void RemoveLastSegment(std::string& out) {
    const std::size_t slash = out.rfind('/');
    // With no slash in the output, all of it is erased.
    out.erase(slash == std::string::npos ? 0 : slash);
}

// Example: "/a/b/../c" moves "/a" and "/b" to the output, then "/../" drops "/b" and leaves "/c",
// which gives "/a/c".
std::string RemoveDots(std::string in) {
    std::string out;
    while (!in.empty()) {
        if (Begins(in, "../")) {
            in.erase(0, 3);
        } else if (Begins(in, "./")) {
            in.erase(0, 2);
        } else if (Begins(in, "/./")) {
            // Erasing two bytes leaves the slash, so the next segment keeps its leading "/".
            in.erase(0, 2);
        } else if (in == "/.") {
            in = "/";
        } else if (Begins(in, "/../")) {
            in.erase(0, 3);
            RemoveLastSegment(out);
        } else if (in == "/..") {
            in = "/";
            RemoveLastSegment(out);
        } else if (in == "." || in == "..") {
            in.clear();
        } else {
            std::size_t end = in[0] == '/' ? 1 : 0;
            while (end < in.size() && in[end] != '/') ++end;
            out += in.substr(0, end);
            in.erase(0, end);
        }
    }
    return out;
}

std::string Merge(const Parts& base, const std::string& path) {
    // A base with an authority and an empty path resolves "x" to "/x".
    if (base.authority && base.path.empty()) return "/" + path;
    const std::size_t slash = base.path.rfind('/');
    // Keeps the base path up to and including its last "/": base "/b/c/d;p" with "g" gives
    // "/b/c/g".
    return slash == std::string::npos ? path : base.path.substr(0, slash + 1) + path;
}

}  // namespace

std::string OracleResolve(std::string_view baseText, std::string_view referenceText) {
    const Parts r = Split(referenceText);
    const Parts b = Split(baseText);
    Parts t;
    if (r.scheme) {
        t.scheme = r.scheme;
        t.authority = r.authority;
        t.path = RemoveDots(r.path);
        t.query = r.query;
    } else {
        if (r.authority) {
            t.authority = r.authority;
            t.path = RemoveDots(r.path);
            t.query = r.query;
        } else {
            if (r.path.empty()) {
                t.path = b.path;
                // A reference with an empty path keeps the base path, and the base query unless it
                // brings its own.
                t.query = r.query ? r.query : b.query;
            } else {
                t.path = RemoveDots(r.path[0] == '/' ? r.path : Merge(b, r.path));
                t.query = r.query;
            }
            t.authority = b.authority;
        }
        t.scheme = b.scheme;
    }
    // The fragment comes from the reference in every case and is never inherited from the base.
    t.fragment = r.fragment;
    std::string result;
    if (t.scheme) result += *t.scheme + ":";
    if (t.authority) result += "//" + *t.authority;
    result += t.path;
    if (t.query) result += "?" + *t.query;
    if (t.fragment) result += "#" + *t.fragment;
    return result;
}
