#include "app/DownloadPace.h"

#include <algorithm>

#include "text/Immortal.h"

namespace {

constexpr double kWidening = 2.0;
constexpr double kFloorAboveRefused = 1.1;
constexpr double kFloorAboveMeasured = 1.03;
constexpr double kNarrowing = 0.8;
constexpr int kFloorProbeRun = 512;
constexpr double kFloorProbe = 15.0 / 16.0;
// The served answers and the time a refusal's estimate needs before it is trusted.
constexpr int kEstimateAnswers = 8;
constexpr std::chrono::seconds kEstimateWindow{1};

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
    if (IsRefusal(answer)) return Refused(answer, now);
    Served(answer);
    return std::nullopt;
}

void DownloadPace::Served(const Answer& answer) {
    if (answer.status != 0) ++servedSinceWidening_;
    if (!answer.withText) return;
    interval_ = std::max(floor_, interval_ * kNarrowing);
    if (++textSinceRefusal_ >= kFloorProbeRun) {
        textSinceRefusal_ = 0;
        floor_ = std::max<Duration>(kBaseInterval, floor_ * kFloorProbe);
    }
}

// The floor after a refusal. Once a refusal has come before, and enough answers were served
// since, the interval the site kept to over them (the time not held back, over the answers it
// served) measures its limit: the floor goes a little above that, when it says the refused
// interval was too short. Otherwise only the refused interval is known to be too short: the floor
// goes a tenth above it.
DownloadPace::Duration DownloadPace::LearnedFloor(Clock::time_point now) const {
    const Duration window = Duration(now - lastWidening_) - heldSinceWidening_;
    if (widenedBefore_ && servedSinceWidening_ >= kEstimateAnswers && window >= kEstimateWindow) {
        const Duration measured = window / servedSinceWidening_ * kFloorAboveMeasured;
        if (measured > interval_) return measured;
    }
    return interval_ * kFloorAboveRefused;
}

void DownloadPace::HoldFor(Milliseconds wait, Clock::time_point now) {
    const Clock::time_point until = now + std::clamp<Milliseconds>(wait, {}, kLongestHold);
    if (until <= holdUntil_) return;
    heldSinceWidening_ += Duration(until - std::max(holdUntil_, now));
    holdUntil_ = until;
}

std::optional<DownloadPace::Slowdown> DownloadPace::Refused(const Answer& answer,
                                                            Clock::time_point now) {
    const bool widens = answer.startedAt >= lastWidening_;
    if (widens) {
        floor_ = std::min<Duration>(kHighestFloor, std::max(floor_, LearnedFloor(now)));
        interval_ = std::min<Duration>(kLongestInterval, std::max(interval_ * kWidening, floor_));
        widenedBefore_ = true;
        StartFromWidening(now);
    }
    if (answer.retryAfter) HoldFor(*answer.retryAfter, now);
    if (!widens) return std::nullopt;
    return Slowdown{std::chrono::ceil<Milliseconds>(interval_),
                    std::chrono::ceil<Milliseconds>(std::max(holdUntil_, now) - now)};
}

bool DownloadPace::HoldsBack(Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    return now < holdUntil_ || interval_ > floor_;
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
