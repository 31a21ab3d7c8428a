#pragma once

#include <chrono>
#include <mutex>
#include <unordered_map>

#include "app/DownloadPace.h"

// The tries of one download's chapters, row by row: when a failed chapter may be tried again,
// and when it is given up. The worker reports each answer; the dispatcher asks before it starts
// a row and, at the end, which rows are given up. Thread-safe: every member takes the object's
// own lock, and none waits for anything else.
//
// The rule it keeps: a chapter whose try failed waits before its next try, the first wait after
// an answer with text (or after the download began) one first wait (1 s), doubling with every
// failure up to 64 first waits (64 s); a Retry-After that came with the failure wins when it is
// longer (at most the pace's longest hold). Other chapters are not held by it. An answer that
// says the page is lost (404 or 410, or any other answer of the site without chapter text,
// except 408, 429, 5xx and a busy site's short page) counts toward giving up; after 8 such answers
// without an answer with text between them, the chapter is given up for this download. Other
// failures (no answer, 408, 429, 5xx) wait as well, never count, and never give up. A new download
// (Reset) forgets every row; answers to requests sent before it change nothing.
class ChapterRetries {
  public:
    using Clock = DownloadPace::Clock;
    using Milliseconds = DownloadPace::Milliseconds;
    using Answer = DownloadPace::Answer;

    static constexpr Milliseconds kFirstWait{1000};
    // The longest wait, in first waits.
    static constexpr int kLongestWaitFactor = 64;
    static constexpr int kLostAnswersToGiveUp = 8;

    // What becomes of a chapter after an answer.
    enum class Verdict {
        kDone,     // the answer held text: the row's tries are forgotten
        kRetry,    // tried again once its wait is over
        kGivenUp,  // not tried again in this download
    };

    explicit ChapterRetries(Clock::time_point now = Clock::now());

    // Whether an answer says the chapter's page is lost (it counts toward giving up).
    static bool IsLostAnswer(const Answer& answer);

    // A worker, with the answer to its try of `row`. An answer to a request sent before the last
    // Reset changes nothing and gives kRetry.
    Verdict Report(int row, const Answer& answer, Clock::time_point now);
    // The dispatcher, before it starts `row`: whether its wait is over at `now`.
    bool MayStart(int row, Clock::time_point now) const;
    bool IsGivenUp(int row) const;
    // A new download, or a list collected afresh: every row may start at once again.
    void Reset(Clock::time_point now);

    // The first wait, which sets the whole schedule (tests shorten it); kept across Reset.
    void SetFirstWait(Milliseconds wait);
    Milliseconds FirstWait() const;

  private:
    struct RowTries {
        int failures = 0;     // failed answers since the last answer with text
        int lostAnswers = 0;  // of them, answers that say the page is lost
        Clock::time_point notBefore{};
        bool givenUp = false;
    };

    Milliseconds WaitAfter(int failures) const;

    mutable std::mutex mutex_;
    std::unordered_map<int, RowTries> rows_;
    Clock::time_point resetAt_;
    Milliseconds firstWait_ = kFirstWait;
};

// The tries of the running download, shared by the dispatcher and the pool's workers; lives until
// the process ends.
ChapterRetries& CurrentChapterRetries();
