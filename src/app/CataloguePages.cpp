#include "app/CataloguePages.h"

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>

#include "app/DownloadPace.h"
#include "concurrency/PumpingDelay.h"
#include "site/CataloguePage.h"
#include "web/PageCharset.h"
#include "web/ReferenceResolution.h"
#include "web/WebRequest.h"

namespace {

// A page whose request fails or is refused is asked again this many times in all; a catalogue
// cut short would silently leave chapters out.
constexpr int kTriesPerPage = 4;
// The wait between turns while the pace holds a request back.
constexpr std::int32_t kPaceTurnMs = 50;

struct ReadPage {
    CataloguePage page;
    Text address;  // after redirects
};

// A refusal is always asked again. A failure of the page the user gave is told at once (a
// mistyped address must not wait for retries); a further page is asked again on any failure but
// a final answer such as 404.
bool IsWorthRetrying(int status, bool further) {
    return DownloadPace::IsRefusal(status) || (further && (status == 0 || status >= 500));
}

// Requests follow the download's pace rules: one start per turn, slower after a refusal.
class PagedRequests {
  public:
    explicit PagedRequests(const CatalogueReading& reading) : reading_(reading) {}

    std::optional<ReadPage> Read(const Text& address, bool further) {
        for (int attempt = 0; attempt < kTriesPerPage; ++attempt) {
            if (!WaitForTurn()) return std::nullopt;
            DownloadPace::Answer answer{.startedAt = DownloadPace::Clock::now()};
            Text headers;
            Text finalAddress;
            const Bytes body = WebRequest(address, {.responseHeaders = &headers,
                                                    .status = &answer.status,
                                                    .finalAddress = &finalAddress});
            answer.withText = answer.status >= 200 && answer.status < 300;
            pace_.Report(answer, DownloadPace::Clock::now());
            if (answer.withText) {
                return ReadPage{ReadCataloguePage(ReadPageAsUtf8(body, headers)),
                                finalAddress.IsEmpty() ? address : finalAddress};
            }
            if (!IsWorthRetrying(answer.status, further)) return std::nullopt;
        }
        return std::nullopt;
    }

  private:
    bool Stopped() const { return reading_.stopRequested != nullptr && reading_.stopRequested(); }

    bool WaitForTurn() {
        while (!Stopped()) {
            const auto now = DownloadPace::Clock::now();
            if (pace_.MayStart(now)) {
                pace_.Started(now);
                return true;
            }
            PumpingDelay(kPaceTurnMs);
        }
        return false;
    }

    const CatalogueReading& reading_;
    DownloadPace pace_;
};

std::optional<Text> Resolved(const Text& pageAddress, const Text& link) {
    std::optional<std::string> address = ResolveLink(pageAddress.View(), link.View());
    if (!address) return std::nullopt;
    return Text(std::move(*address));
}

// Collects the pages' chapters in reading order, following their further pages.
class CatalogueWalk {
  public:
    CatalogueWalk(PagedRequests& requests, const CatalogueReading& reading)
        : requests_(requests), reading_(reading) {}

    void Take(ReadPage&& read, const Text& requested, WholeCatalogue& into) {
        seen_.insert(requested.Str());
        Add(std::move(read), into, false);
        while (!queue_.empty() && pagesRead_ < kMostCataloguePages) {
            const Text next = std::move(queue_.front());
            queue_.pop_front();
            if (reading_.pageRead != nullptr) reading_.pageRead(next);
            std::optional<ReadPage> page = requests_.Read(next, true);
            if (!page) continue;
            Add(std::move(*page), into, true);
        }
    }

  private:
    void Add(ReadPage&& read, WholeCatalogue& into, bool further) {
        ++pagesRead_;
        seen_.insert(read.address.Str());
        if (into.author.IsEmpty()) into.author = read.page.author;
        for (CatalogueChapter& chapter : read.page.chapters) {
            std::optional<Text> address = Resolved(read.address, chapter.href);
            if (!address) continue;
            // A further page lists again what an earlier page listed only in a block of the
            // newest chapters; the first listing keeps its place.
            const bool listed = !listed_.insert(address->Str()).second;
            if (further && listed) continue;
            into.entries.push_back({std::move(chapter.name), std::move(*address)});
        }
        for (const Text& link : read.page.furtherPages) {
            std::optional<Text> address = Resolved(read.address, link);
            if (address && seen_.insert(address->Str()).second) queue_.push_back(*address);
        }
    }

    PagedRequests& requests_;
    const CatalogueReading& reading_;
    std::unordered_set<std::string> seen_;    // pages read or queued, by address
    std::unordered_set<std::string> listed_;  // chapter addresses listed so far
    std::deque<Text> queue_;
    int pagesRead_ = 0;
};

// The whole list a book page links to ("查看完整目录"), every page of it; nothing when the page
// links to none or the list cannot be read.
std::optional<WholeCatalogue> ReadLinkedList(const ReadPage& bookPage, const Text& address,
                                             PagedRequests& requests,
                                             const CatalogueReading& reading) {
    if (bookPage.page.fullCatalogue.IsEmpty()) return std::nullopt;
    const std::optional<Text> full = Resolved(bookPage.address, bookPage.page.fullCatalogue);
    if (!full || *full == bookPage.address || *full == address) return std::nullopt;
    if (reading.pageRead != nullptr) reading.pageRead(*full);
    std::optional<ReadPage> list = requests.Read(*full, true);
    if (!list) return std::nullopt;
    WholeCatalogue whole;
    CatalogueWalk(requests, reading).Take(std::move(*list), *full, whole);
    return whole;
}

}  // namespace

WholeCatalogue ReadWholeCatalogue(const Text& address, const CatalogueReading& reading) {
    PagedRequests requests(reading);
    std::optional<ReadPage> first = requests.Read(address, false);
    WholeCatalogue catalogue;
    if (!first || first->page.title.IsEmpty()) return catalogue;
    catalogue.title = first->page.title;
    catalogue.author = first->page.author;
    // A book page that lists only its newest chapters links to the whole list: that list is
    // taken instead, unless it lists fewer chapters (a link that led elsewhere).
    if (std::optional<WholeCatalogue> list = ReadLinkedList(*first, address, requests, reading);
        list && list->entries.size() >= first->page.chapters.size()) {
        catalogue.entries = std::move(list->entries);
        if (catalogue.author.IsEmpty()) catalogue.author = list->author;
        return catalogue;
    }
    CatalogueWalk(requests, reading).Take(std::move(*first), address, catalogue);
    return catalogue;
}
