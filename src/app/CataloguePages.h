#pragma once

#include <vector>

#include "text/Text.h"

// Reading a novel's whole catalogue, as Collect does: the page the user gave, the full chapter
// list when that page is a book page that links to one, and every further page of a catalogue
// split over pages, in reading order. No window: the log is a callable.

struct CatalogueEntry {
    Text name;
    Text address;  // resolved against the address of the page that lists it, after redirects
};

struct WholeCatalogue {
    Text title;   // from the page the user gave; empty when it names no book
    Text author;  // empty when no page read names one
    std::vector<CatalogueEntry> entries;  // in reading order
};

// Bounds: a catalogue page is never fetched twice, and no more than this many are read.
inline constexpr int kMostCataloguePages = 1000;

struct CatalogueReading {
    // Called with the address of each page read after the first (GBK), for the log.
    void (*pageRead)(const Text& address) = nullptr;
    // Asked before every request; true ends the reading with what it has.
    bool (*stopRequested)() = nullptr;
};

WholeCatalogue ReadWholeCatalogue(const Text& address, const CatalogueReading& reading);
