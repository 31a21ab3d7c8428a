#pragma once

// Click handler of the collect button (window thread): refuses an empty address, empties the
// list, stops a collection still running and starts a new one.
void OnCollectClicked();
// True from a click that starts a collection until its thread has ended, that is while rows may
// still be added to the list; any thread may ask.
bool CollectionRunning();
// The window's destroy event: stops a running collection without waiting for it.
void StopCollectThread();

// The collection thread's routine: reads the catalogue named in the address box (the page, the
// full list a book page links to, every further page of a split catalogue: CataloguePages.h) and
// sets the novel title from the page. Then the chapter folder follows the list (ChapterFolder.h):
// a chapter's file goes to its new row, one that left the list is kept aside, and one log line
// tells how the list changed; one row is appended per chapter link, in reading order, marked "√"
// when the file of its own chapter is on disk and "×" otherwise. Each link is resolved against
// the address of its page after redirects, as a browser resolves it; a link to no http or https
// address gets no row.
void CollectCatalogue();
