#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "text/Text.h"

struct pcre2_real_code_8;

// A regular expression run over a GBK text (bytes matched as they are), with 1-based match and
// group numbers. Every failure gives an empty result: false, 0 or the empty text.
// An object belongs to one thread; copies share the compiled pattern and copy the results.
class RegexObject {
  public:
    RegexObject() = default;

    // Compiles pattern and collects its matches in subject, replacing the previous run.
    // caseSensitive false ignores ASCII letter case; multiline lets ^ and $ match at line
    // breaks; global collects every non-overlapping match, else only the first. With
    // quotePlaceholders, each "#引号" in the pattern stands for a double quote. "." never
    // matches a line feed. False (and no matches) when the pattern is rejected or the match
    // fails.
    bool ExecutePattern(const Text& pattern, const Text& subject, bool caseSensitive = false,
                        bool multiline = true, bool global = true, bool quotePlaceholders = false);

    // The pattern of the latest run, after placeholder replacement; empty before any run.
    Text GetPattern() const;
    // The subject of the latest run with the collected matches replaced by replacement, in
    // which $1..$99 stand for groups, $& for the match, $` and $' for the text before and after
    // it and $$ for a dollar sign. Empty when the latest run failed (a rejected pattern, or a
    // match the engine gave up on) or before any run.
    Text ReplaceMatches(const Text& replacement) const;
    int GetMatchCount() const;
    // Match matchNumber (from 1); position receives its 0-based byte offset in the subject, or
    // -1 when there is no such match.
    Text GetMatchText(int matchNumber, int* position = nullptr) const;
    // Group groupNumber (from 1) of match matchNumber; position receives its 0-based byte offset,
    // or -1 when the numbers are out of range or the group took no part in the match.
    Text GetSubMatchText(int matchNumber, int groupNumber, int* position = nullptr) const;
    // The number of capture groups of the first match; 0 when there is no match.
    int GetSubMatchCount() const;

  private:
    // Byte offsets of the whole match (group 0) and each group; kUnset for a group that took
    // no part in the match.
    struct Match {
        std::vector<std::size_t> starts;
        std::vector<std::size_t> ends;
    };
    static constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

    // Collects every non-overlapping match of the compiled pattern in the subject, left to right
    // (only the first unless global); false when the engine fails.
    bool CollectMatches(bool global);
    const Match* MatchAt(int matchNumber) const;
    Text GroupText(const Match& match, std::size_t group, int* position) const;

    std::shared_ptr<const pcre2_real_code_8> code_;
    Text pattern_;
    Text subject_;
    std::vector<Match> matches_;
};
