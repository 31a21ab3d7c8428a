#define PCRE2_CODE_UNIT_WIDTH 8
#include "text/RegexObject.h"

#include <pcre2.h>

#include <string>
#include <vector>

#include "text/CharacterScan.h"
#include "text/QuotePlaceholder.h"

namespace {

struct CodeDeleter {
    void operator()(const pcre2_code* code) const {
        pcre2_code_free(const_cast<pcre2_code*>(code));
    }
};
struct CompileContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// Compiles pattern over bytes (no UTF mode: GBK bytes are matched as they are), with JIT when
// the library offers it. Null when the pattern is rejected.
std::shared_ptr<const pcre2_code> Compile(const Text& pattern, bool ignoreCase, bool multiline) {
    const std::uint32_t options =
        (ignoreCase ? PCRE2_CASELESS : 0u) | (multiline ? PCRE2_MULTILINE : 0u);
    // Only a line feed ends a line, whatever the library's build default: "." then matches
    // everything but a line feed, and a carriage return is an ordinary character.
    const std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(
        pcre2_compile_context_create(nullptr));
    if (!context) return nullptr;
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.CStr()), pattern.View().size(), options,
                      &errorCode, &errorOffset, context.get());
    if (!code) return nullptr;
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter on failure
    return std::shared_ptr<const pcre2_code>(code, CodeDeleter());
}

// Appends replacement with its references expanded for the match given by the byte ranges of
// its groups: $$ a dollar sign, $& the match, $` and $' the subject before and after it, $n
// and $nn group n (the longer number when that group exists). Anything else stays literal.
void AppendExpansion(std::string_view subject, const std::vector<std::size_t>& starts,
                     const std::vector<std::size_t>& ends, std::size_t unset,
                     std::string_view replacement, std::string* out) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto appendGroup = [&](std::size_t group) {
        if (starts[group] != unset)
            out->append(subject.substr(starts[group], ends[group] - starts[group]));
    };
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char next = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
        if (replacement[i] != '$' || next == '\0') {
            out->push_back(replacement[i]);
        } else if (next == '$') {
            out->push_back('$');
            ++i;
        } else if (next == '&') {
            appendGroup(0);
            ++i;
        } else if (next == '`') {
            out->append(subject.substr(0, starts[0]));
            ++i;
        } else if (next == '\'') {
            out->append(subject.substr(ends[0]));
            ++i;
        } else if (isDigit(next)) {
            const std::size_t one = static_cast<std::size_t>(next - '0');
            const char after = i + 2 < replacement.size() ? replacement[i + 2] : '\0';
            const std::size_t two =
                isDigit(after) ? one * 10 + static_cast<std::size_t>(after - '0') : 0;
            if (two >= 1 && two < starts.size()) {
                appendGroup(two);
                i += 2;
            } else if (one >= 1 && one < starts.size()) {
                appendGroup(one);
                ++i;
            } else {
                out->push_back('$');
            }
        } else {
            out->push_back('$');
        }
    }
}

}  // namespace

bool RegexObject::ExecutePattern(const Text& pattern, const Text& subject, bool caseSensitive,
                                 bool multiline, bool global, bool quotePlaceholders) {
    pattern_ = quotePlaceholders ? ReplaceQuotePlaceholders(pattern) : pattern;
    subject_ = subject;
    matches_.clear();
    code_ = Compile(pattern_, !caseSensitive, multiline);
    if (code_ && CollectMatches(global)) return true;
    // A failed run leaves nothing to read or replace, as a rejected pattern does.
    code_.reset();
    matches_.clear();
    return false;
}

bool RegexObject::CollectMatches(bool global) {
    const pcre2_code* code = code_.get();
    MatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
    if (!data) return false;
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject_.CStr());
    const std::size_t length = subject_.View().size();
    std::size_t offset = 0;
    std::uint32_t options = 0;
    while (offset <= length) {
        const int result = pcre2_match(code, bytes, length, offset, options, data.get(), nullptr);
        if (result == PCRE2_ERROR_NOMATCH && options != 0) {
            // No non-empty match where the previous empty one stood: move on one whole
            // character, so no later match starts inside a two-byte character.
            options = 0;
            offset += offset < length ? character_scan::CharLength(subject_.View(), offset) : 1;
            continue;
        }
        if (result == PCRE2_ERROR_NOMATCH) break;
        if (result < 0) return false;  // match limit or another engine failure
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
        const std::uint32_t pairs = pcre2_get_ovector_count(data.get());
        Match match;
        for (std::uint32_t group = 0; group < pairs; ++group) {
            const bool set =
                group < static_cast<std::uint32_t>(result) && vector[2 * group] != PCRE2_UNSET;
            match.starts.push_back(set ? vector[2 * group] : kUnset);
            match.ends.push_back(set ? vector[2 * group + 1] : kUnset);
        }
        matches_.push_back(std::move(match));
        if (!global) break;
        offset = vector[1];
        // After an empty match, look for a non-empty one at the same place first.
        options = vector[0] == vector[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    return true;
}

Text RegexObject::GetPattern() const {
    return pattern_;
}

int RegexObject::GetMatchCount() const {
    return static_cast<int>(matches_.size());
}

int RegexObject::GetSubMatchCount() const {
    return matches_.empty() ? 0 : static_cast<int>(matches_.front().starts.size()) - 1;
}

const RegexObject::Match* RegexObject::MatchAt(int matchNumber) const {
    if (matchNumber < 1 || matchNumber > GetMatchCount()) return nullptr;
    return &matches_[static_cast<std::size_t>(matchNumber) - 1];
}

Text RegexObject::GroupText(const Match& match, std::size_t group, int* position) const {
    if (group >= match.starts.size() || match.starts[group] == kUnset) {
        if (position) *position = -1;
        return Text();
    }
    if (position) *position = static_cast<int>(match.starts[group]);
    return Text(
        subject_.View().substr(match.starts[group], match.ends[group] - match.starts[group]));
}

Text RegexObject::GetMatchText(int matchNumber, int* position) const {
    const Match* match = MatchAt(matchNumber);
    if (!match) {
        if (position) *position = -1;
        return Text();
    }
    return GroupText(*match, 0, position);
}

Text RegexObject::GetSubMatchText(int matchNumber, int groupNumber, int* position) const {
    const Match* match = MatchAt(matchNumber);
    if (!match || groupNumber < 1) {
        if (position) *position = -1;
        return Text();
    }
    return GroupText(*match, static_cast<std::size_t>(groupNumber), position);
}

Text RegexObject::ReplaceMatches(const Text& replacement) const {
    if (!code_) return Text();
    const std::string_view subject = subject_.View();
    const std::string_view pattern = replacement.View();
    std::string result;
    std::size_t copied = 0;
    for (const Match& match : matches_) {
        result.append(subject.substr(copied, match.starts[0] - copied));
        AppendExpansion(subject, match.starts, match.ends, kUnset, pattern, &result);
        copied = match.ends[0];
    }
    result.append(subject.substr(copied));
    return Text(std::move(result));
}
