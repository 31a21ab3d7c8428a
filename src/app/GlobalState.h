#pragma once

#include "text/Text.h"

// Build settings handed into the workflows: scheme and host of the novel site (no trailing "/")
// and the contact group number that ends the caption and two messages. Workflows take them as an
// argument; only click handlers and start-up read the current settings.
struct AppSettings {
    Text siteBaseUrl;
    Text contactGroupNumber;
    Text version = {};  // the program's version, the CMake project version, shown by "关于"
};

// The settings the program was built with (SITE_BASE_URL, CONTACT_GROUP_NUMBER, the version).
AppSettings BuiltInSettings();
// The settings the click handlers pass on; the built-in ones until replaced (tests point them
// at a loopback site). Thread-safe.
AppSettings CurrentSettings();
void SetCurrentSettings(const AppSettings& settings);

// The novel's title as the last collection found it; empty at start. Readers on any thread get a
// whole value. A write from a thread that has been stopped (StopThread) is dropped.
Text GetNovelTitle();
void SetNovelTitle(const Text& title);
// Frees the title (exit routine): it is empty afterwards.
void ClearNovelTitle();

// Where the novel came from, as the last collection found it: the catalogue page's address and
// its og:novel:author (empty when the page names none). The book that Merge writes carries them.
struct NovelSource {
    Text catalogueAddress;
    Text author;
};
NovelSource GetNovelSource();
// A write from a thread that has been stopped is dropped, as for the title.
void SetNovelSource(const NovelSource& source);
