/*
 * Resolves a reference by splitting both it and the base into the five RFC 3986 parts, choosing
 * each part from the reference or the base by which parts the reference has, merging and cleaning
 * the path, and joining the parts again. The parts are views into the input text, so a
 * ReferenceParts must not outlive the string it was split from. ResolveLink trims the link first
 * and keeps only http and https results, without fragment.
 */
#include "web/ReferenceResolution.h"

#include <algorithm>
#include <cctype>

#include "web/AsciiCase.h"

namespace {

// The five parts of a reference (RFC 3986 appendix B); a part that is absent is nullopt, which
// differs from a part present but empty ("http://a/b?" has an empty query).
struct ReferenceParts {
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

bool IsSchemeCharacter(unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
}

ReferenceParts SplitReference(std::string_view text) {
    ReferenceParts parts;
    // Fragment first, then query: a "?" after "#" belongs to the fragment, and ":" or "/" after
    // "?" belong to the query.
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
        parts.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    const std::size_t colon = text.find(':');
    // A colon ends a scheme only before any "/"; find gives npos when there is no "/", so
    // "mailto:x" has a scheme while "a/b:c" is a path, and ":x" or "1a:b" stay paths too.
    if (colon != std::string_view::npos && colon > 0 && colon < text.find('/') &&
        std::isalpha(static_cast<unsigned char>(text[0])) &&
        std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon),
                    [](char c) { return IsSchemeCharacter(static_cast<unsigned char>(c)); })) {
        parts.scheme = text.substr(0, colon);
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        // The authority runs to the next "/", query and fragment being cut off already: "//h:80/p"
        // gives "h:80" and leaves "/p".
        const std::size_t end = std::min(text.find('/', 2), text.size());
        parts.authority = text.substr(2, end - 2);
        text.remove_prefix(end);
    }
    parts.path = text;
    return parts;
}

// Moves the first segment of input, with its leading "/" if any, to the end of output.
void MoveFirstSegment(std::string_view& input, std::string& output) {
    // Skipping a leading "/" takes "/b" from "/b/c" rather than the empty text before the slash.
    const std::size_t end = std::min(input.find('/', input.starts_with('/') ? 1 : 0), input.size());
    output.append(input.substr(0, end));
    input.remove_prefix(end);
}

// Drops the last segment of output and its "/" (RFC 3986 section 5.2.4, step 2C).
void DropLastSegment(std::string& output) {
    const std::size_t slash = output.rfind('/');
    // Example: "/a/b" becomes "/a", and "/a" or "a" becomes empty.
    output.erase(slash == std::string::npos ? 0 : slash);
}

// RFC 3986 section 5.2.4, step by step.
std::string RemoveDotSegments(std::string_view input) {
    std::string output;
    // Example: "/a/b/../c/./d" moves "/a" and "/b", then "/../" drops "/b" and leaves "/c/./d",
    // "/c" moves, "/./" leaves "/d", which moves: "/a/c/d".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            // A final "/." becomes "/", so "a/." keeps its trailing slash as "a/".
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            DropLastSegment(output);
        } else if (input == "/..") {
            input = "/";
            DropLastSegment(output);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            MoveFirstSegment(input, output);
        }
    }
    return output;
}

// RFC 3986 section 5.2.3.
std::string MergePaths(const ReferenceParts& base, std::string_view path) {
    if (base.authority && base.path.empty()) return "/" + std::string(path);
    const std::size_t slash = base.path.rfind('/');
    // A base path with no "/" contributes nothing, so the reference path stands alone.
    if (slash == std::string_view::npos) return std::string(path);
    // The base path up to and including its last "/" is kept: base "/a/b" and "c" give "/a/c".
    return std::string(base.path.substr(0, slash + 1)) + std::string(path);
}

// RFC 3986 section 5.3.
std::string Recompose(std::optional<std::string_view> scheme,
                      std::optional<std::string_view> authority, std::string_view path,
                      std::optional<std::string_view> query,
                      std::optional<std::string_view> fragment) {
    std::string result;
    // A part present but empty still writes its delimiter, so an empty query keeps its "?".
    if (scheme) result.append(*scheme).push_back(':');
    if (authority) result.append("//").append(*authority);
    result.append(path);
    if (query) result.append("?").append(*query);
    if (fragment) result.append("#").append(*fragment);
    return result;
}

bool IsDroppedAtEnds(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// The link as a browser reads the attribute: C0 controls and spaces at both ends and every tab
// and line break inside are removed.
std::string TrimLink(std::string_view link) {
    while (!link.empty() && IsDroppedAtEnds(link.front())) link.remove_prefix(1);
    while (!link.empty() && IsDroppedAtEnds(link.back())) link.remove_suffix(1);
    std::string trimmed(link);
    // Only tab, LF and CR are removed from inside; other controls and spaces inside stay.
    std::erase_if(trimmed, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    return trimmed;
}

}  // namespace

std::string ResolveReference(std::string_view base, std::string_view reference) {
    const ReferenceParts r = SplitReference(reference);
    const ReferenceParts b = SplitReference(base);
    // The branches follow RFC 3986 section 5.2.2 in order: a scheme takes everything from the
    // reference, an authority takes only the base's scheme, an empty path keeps the base's path
    // and, unless the reference has one, its query.
    if (r.scheme) {
        return Recompose(r.scheme, r.authority, RemoveDotSegments(r.path), r.query, r.fragment);
    }
    if (r.authority) {
        return Recompose(b.scheme, r.authority, RemoveDotSegments(r.path), r.query, r.fragment);
    }
    if (r.path.empty()) {
        return Recompose(b.scheme, b.authority, b.path, r.query ? r.query : b.query, r.fragment);
    }
    // An absolute path is cleaned alone; a relative one is first joined to the base's directory.
    const std::string path =
        RemoveDotSegments(r.path.starts_with('/') ? std::string(r.path) : MergePaths(b, r.path));
    return Recompose(b.scheme, b.authority, path, r.query, r.fragment);
}

std::optional<std::string> ResolveLink(std::string_view pageAddress, std::string_view link) {
    std::string target = ResolveReference(pageAddress, TrimLink(link));
    // Every part was split at its first "#", so no part before the fragment holds one and the
    // first "#" begins it.
    target.erase(std::min(target.find('#'), target.size()));
    if (!StartsWithIgnoringAsciiCase(target, "http://") &&
        !StartsWithIgnoringAsciiCase(target, "https://")) {
        return std::nullopt;
    }
    return target;
}
