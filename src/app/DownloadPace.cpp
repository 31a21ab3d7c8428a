#include "app/DownloadPace.h"

#include <algorithm>

#include "text/Immortal.h"

namespace {

constexpr double kWidening = 2.0;
constexpr double kFloorAboveRefused = 1.1;
constexpr int kNarrowingRun = 4;
constexpr double kNarrowing = 0.75;
constexpr int kFloorProbeRun = 512;
constexpr double kFloorProbe = 15.0 / 16.0;
// The served answers and the time a refusal's estimate needs before it is trusted.
constexpr int kEstimateAnswers = 8;
constexpr std::chrono::seconds kEstimateWindow{1};

bool IsRefusal(int status) {
    return status == 429 || status == 503;
}

}  // namespace

DownloadPace::DownloadPace(Clock::time_point now) {
    Reset(now);
}

void DownloadPace::Reset(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    interval_ = kBaseInterval;
    floor_ = kBaseInterval;
    holdUntil_ = now;
    resetAt_ = now;
    widenedBefore_ = false;
    StartFromWidening(now);
}

// A widening (or a reset) starts the counts over: no credit, no run of answers, nothing served.
void DownloadPace::StartFromWidening(Clock::time_point now) {
    credit_ = 0;
    refilled_ = now;
    lastWidening_ = now;
    textRun_ = 0;
    textSinceRefusal_ = 0;
    servedSinceWidening_ = 0;
    heldSinceWidening_ = Duration(std::max(holdUntil_, now) - now);
}

// Credit grows one start per interval and keeps at most one turn's worth beyond the next start,
// so an interval between two turn lengths averages out over the turns and no burst builds up.
void DownloadPace::Refill(Clock::time_point now) {
    if (now <= refilled_) return;
    credit_ += Duration(now - refilled_) / interval_;
    credit_ = std::min(credit_, 1.0 + kBaseInterval / interval_);
    refilled_ = now;
}

bool DownloadPace::MayStart(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (now < holdUntil_) return false;
    if (interval_ <= kBaseInterval) return true;  // unpaced: every turn may start one
    Refill(now);
    return credit_ >= 1.0;
}

void DownloadPace::Started(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (interval_ <= kBaseInterval) return;
    Refill(now);
    credit_ = std::max(credit_ - 1.0, 0.0);
}

std::optional<DownloadPace::Slowdown> DownloadPace::Report(const Answer& answer,
                                                           Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (answer.startedAt < resetAt_) return std::nullopt;  // an answer of an earlier download
    if (IsRefusal(answer.status)) return Refused(answer, now);
    Served(answer);
    return std::nullopt;
}

void DownloadPace::Served(const Answer& answer) {
    if (answer.status != 0) ++servedSinceWidening_;
    if (!answer.withText) return;
    if (++textRun_ >= kNarrowingRun) {
        textRun_ = 0;
        interval_ = std::max(floor_, interval_ * kNarrowing);
    }
    if (++textSinceRefusal_ >= kFloorProbeRun) {
        textSinceRefusal_ = 0;
        floor_ = std::max<Duration>(kBaseInterval, floor_ * kFloorProbe);
    }
}

// The interval the site kept to since the last widening: the time not held back over the answers
// it served. Before a second refusal, or over too few answers, only the refused interval counts.
DownloadPace::Duration DownloadPace::LearnedFloor(Clock::time_point now) const {
    Duration floor = interval_ * kFloorAboveRefused;
    const Duration window = Duration(now - lastWidening_) - heldSinceWidening_;
    if (widenedBefore_ && servedSinceWidening_ >= kEstimateAnswers && window >= kEstimateWindow) {
        floor = std::max(floor, window / servedSinceWidening_);
    }
    return floor;
}

std::optional<DownloadPace::Slowdown> DownloadPace::Refused(const Answer& answer,
                                                            Clock::time_point now) {
    if (answer.retryAfter) {
        const Milliseconds wait =
            std::clamp<Milliseconds>(*answer.retryAfter, Milliseconds::zero(), kLongestHold);
        const Clock::time_point until = now + wait;
        if (until > holdUntil_) {
            heldSinceWidening_ += Duration(until - std::max(holdUntil_, now));
            holdUntil_ = until;
        }
    }
    if (answer.startedAt < lastWidening_) return std::nullopt;

    floor_ = std::min<Duration>(kLongestInterval, std::max(floor_, LearnedFloor(now)));
    interval_ = std::min<Duration>(kLongestInterval, std::max(interval_ * kWidening, floor_));
    widenedBefore_ = true;
    StartFromWidening(now);
    return Slowdown{std::chrono::ceil<Milliseconds>(interval_),
                    std::chrono::ceil<Milliseconds>(std::max(holdUntil_, now) - now)};
}

DownloadPace::Milliseconds DownloadPace::Interval() const {
    std::lock_guard lock(mutex_);
    return std::chrono::round<Milliseconds>(interval_);
}

DownloadPace::Milliseconds DownloadPace::Floor() const {
    std::lock_guard lock(mutex_);
    return std::chrono::round<Milliseconds>(floor_);
}

DownloadPace& CurrentDownloadPace() {
    static Immortal<DownloadPace> pace;
    return *pace;
}
