#pragma once

#include <chrono>
#include <mutex>
#include <optional>

// The pace of a download's chapter starts, following the site's answers. The dispatcher asks it
// before each start; each worker tells it how its chapter request was answered. Thread-safe:
// every member takes the pace's own lock, and none waits for anything else.
//
// The rule it keeps: unpaced, a chapter may start at every dispatcher turn (one per 50 ms). An
// answer 429 or 503, or a page with only a busy site's message (a refusal), doubles the interval
// between starts, up to 4 s, and raises a floor learned from the refusals: 3 % above the interval
// at which the site served the answers since the refusal before (the time held back not counted),
// when that is longer than the refused interval; else 10 % above the refused interval; never above
// 150 ms. Each answer with chapter text narrows the interval by a fifth, never below the floor;
// every 512 answers with text without a refusal lower the floor by a sixteenth, so a site that
// allows more again is followed. A refusal carrying Retry-After holds every start until the wait it
// names (at most 120 s) is over. Refusals of requests that started before the last widening (in
// flight when the site first refused) widen nothing again. Other failures (no answer, a page
// without text, 404) change nothing.
class DownloadPace {
  public:
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::milliseconds;

    // The interval of an unpaced download: one dispatcher turn.
    static constexpr Milliseconds kBaseInterval{50};
    static constexpr Milliseconds kLongestInterval{4000};
    // The highest floor refusals can teach: the rate limits of busy sites (several requests a
    // second) are learned; slower limits, and refusals that come whatever the pace (an overloaded
    // site refusing one request in ten), are left to the widening, so that they cannot ratchet
    // the floor up to the longest interval.
    static constexpr Milliseconds kHighestFloor{150};
    // The longest hold a Retry-After can ask for: a hostile or mistaken value (a date years
    // ahead) costs the user at most this long, and the site one request per this long.
    static constexpr std::chrono::seconds kLongestHold{120};

    // How one chapter request was answered.
    struct Answer {
        int status = 0;                            // the HTTP status; 0 when no answer came
        bool withText = false;                     // the page held chapter text
        std::optional<Milliseconds> retryAfter{};  // the wait the answer asked for
        Clock::time_point startedAt{};             // when the request was sent
        bool busyPage = false;  // a page with only a busy site's message: a refusal, as a 503
    };

    // What a refusal did to the pace, for the user: told once per widening.
    struct Slowdown {
        Milliseconds interval;  // the new interval between starts
        Milliseconds hold;      // how long every start is held back from now (0: no hold)
    };

    // Whether an answer's status is a refusal: 429 Too Many Requests or 503 Service Unavailable.
    static bool IsRefusal(int status) { return status == 429 || status == 503; }
    // Whether an answer is a refusal: by its status, or a busy site's page in place of the
    // chapter.
    static bool IsRefusal(const Answer& answer) {
        return IsRefusal(answer.status) || answer.busyPage;
    }

    explicit DownloadPace(Clock::time_point now = Clock::now());

    // The dispatcher, before a start: whether a chapter may start at `now`.
    bool MayStart(Clock::time_point now);
    // The dispatcher, when it has started a chapter at `now`.
    void Started(Clock::time_point now);
    // A worker, with the answer to its chapter request. Gives a Slowdown when this answer widened
    // the interval.
    std::optional<Slowdown> Report(const Answer& answer, Clock::time_point now);
    // A new download: unpaced again; answers to requests sent before now change nothing.
    void Reset(Clock::time_point now);

    // Whether a refusal holds the download back at `now`: a Retry-After wait is in force, or the
    // interval is still wider than its floor (it has not yet narrowed back to the steady pace).
    bool HoldsBack(Clock::time_point now) const;

    Milliseconds Interval() const;
    Milliseconds Floor() const;

  private:
    using Duration = std::chrono::duration<double, std::milli>;

    void StartFromWidening(Clock::time_point now);
    void Refill(Clock::time_point now);
    void HoldFor(Milliseconds wait, Clock::time_point now);
    std::optional<Slowdown> Refused(const Answer& answer, Clock::time_point now);
    void Served(const Answer& answer);
    Duration LearnedFloor(Clock::time_point now) const;

    mutable std::mutex mutex_;
    Duration interval_;
    Duration floor_;
    double credit_ = 0;  // starts owed: one is taken per start, refilled one per interval
    Clock::time_point refilled_;
    Clock::time_point holdUntil_;
    Clock::time_point resetAt_;
    Clock::time_point lastWidening_;
    int textSinceRefusal_ = 0;  // answers with text since the last refusal or floor step
    int servedSinceWidening_ = 0;
    Duration heldSinceWidening_{0};
    bool widenedBefore_ = false;
};

// The pace of the running download, shared by the dispatcher and the pool's workers; lives until
// the process ends.
DownloadPace& CurrentDownloadPace();
