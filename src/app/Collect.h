#pragma once

// Click handler of the collect button (window thread): refuses an empty address, empties the
// list, stops a collection still running and starts a new one.
void OnCollectClicked();
// True from a click that starts a collection until its thread has ended, that is while rows may
// still be added to the list; any thread may ask.
bool CollectionRunning();
// The window's destroy event: stops a running collection without waiting for it.
void StopCollectThread();

// The collection thread's routine: fetches the catalogue page named in the address box, sets the
// novel title from its og:title tag and appends one row per chapter link, in page order, marked
// "√" when the chapter file exists and "×" otherwise. Each link is resolved against the
// catalogue's address after redirects, as a browser resolves it; a link to no http or https
// address gets no row.
void CollectCatalogue();
