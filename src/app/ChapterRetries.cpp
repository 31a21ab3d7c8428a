/*
 * Carries out the per-row retry schedule. Report records each failure's count and wait under the
 * lock, and MayStart and IsGivenUp read that state. Reset clears the state and stamps a time;
 * answers to requests sent before that time are ignored. CurrentChapterRetries hands out one
 * instance for the whole process.
 */
#include "app/ChapterRetries.h"

#include <algorithm>

#include "text/Immortal.h"

ChapterRetries::ChapterRetries(Clock::time_point now) : resetAt_(now) {}

bool ChapterRetries::IsLostAnswer(const Answer& answer) {
    // A busy site's short page is a refusal in other words: it is waited for, never given up.
    if (answer.withText || answer.status == 0 || answer.busyPage) return false;
    // 408 and refusals are waited out, not counted; of the remaining statuses, only those below
    // 500 mean the page is lost.
    if (answer.status == 408 || DownloadPace::IsRefusal(answer.status)) return false;
    return answer.status < 500;
}

ChapterRetries::Milliseconds ChapterRetries::WaitAfter(int failures) const {
    Milliseconds wait = firstWait_;
    // With a 1 s first wait, one failure waits 1 s and three wait 4 s. From seven on the wait
    // stays at 64 s, because the loop stops doubling once the cap is reached.
    for (int doubled = 1; doubled < failures && wait < firstWait_ * kLongestWaitFactor; ++doubled) {
        wait *= 2;
    }
    return std::min(wait, firstWait_ * kLongestWaitFactor);
}

ChapterRetries::Verdict ChapterRetries::Report(int row, const Answer& answer,
                                               Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (answer.startedAt < resetAt_) return Verdict::kRetry;  // an answer of an earlier download
    if (answer.withText) {
        rows_.erase(row);
        return Verdict::kDone;
    }
    // operator[] creates the row's entry at its first failure.
    RowTries& tries = rows_[row];
    ++tries.failures;
    if (IsLostAnswer(answer)) ++tries.lostAnswers;
    Milliseconds wait = WaitAfter(tries.failures);
    if (answer.retryAfter) {
        // Retry-After is clamped to the range from zero to the longest hold before the comparison,
        // so it can only lengthen the wait, and never past that hold.
        wait = std::max(
            wait, std::clamp<Milliseconds>(*answer.retryAfter, {}, DownloadPace::kLongestHold));
    }
    tries.notBefore = now + wait;
    // Once lostAnswers reaches the limit, givenUp stays set, because lostAnswers only grows until
    // an answer with text erases the row.
    tries.givenUp = tries.lostAnswers >= kLostAnswersToGiveUp;
    return tries.givenUp ? Verdict::kGivenUp : Verdict::kRetry;
}

bool ChapterRetries::MayStart(int row, Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    const auto found = rows_.find(row);
    return found == rows_.end() || (!found->second.givenUp && now >= found->second.notBefore);
}

bool ChapterRetries::IsGivenUp(int row) const {
    std::lock_guard lock(mutex_);
    const auto found = rows_.find(row);
    return found != rows_.end() && found->second.givenUp;
}

void ChapterRetries::Reset(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    rows_.clear();
    resetAt_ = now;
}

void ChapterRetries::SetFirstWait(Milliseconds wait) {
    std::lock_guard lock(mutex_);
    // A wait below one millisecond is raised to one, so the doubling in WaitAfter always starts
    // from a positive wait.
    firstWait_ = std::max(wait, Milliseconds(1));
}

ChapterRetries::Milliseconds ChapterRetries::FirstWait() const {
    std::lock_guard lock(mutex_);
    return firstWait_;
}

ChapterRetries& CurrentChapterRetries() {
    static Immortal<ChapterRetries> retries;
    return *retries;
}
