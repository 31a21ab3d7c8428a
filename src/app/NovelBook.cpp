/*
 * Builds the book from the novel's details taken at construction, passes each chapter straight to
 * the writer, and turns the writer's final result into at most one log line. Add must come between
 * construction and Finish.
 */
#include "app/NovelBook.h"

#include "app/ChapterPaths.h"
#include "app/GlobalState.h"
#include "app/UserTexts.h"
#include "app/WindowOperations.h"
#include "text/Primitives.h"

namespace {

BookInfo CurrentBook(const Text& title) {
    const NovelSource source = GetNovelSource();
    // The time is floored to whole seconds, so the book's date has no fraction of a second.
    return {title, source.author, source.catalogueAddress,
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())};
}

// Why the book was not written, as the log box says it; empty when there is nothing to say.
Text FailureReason(EpubFailure failure) {
    switch (failure) {
        case EpubFailure::kNone:
        // No chapters counts as nothing to say, as does success.
        case EpubFailure::kNoChapters:
            return Text();
        case EpubFailure::kCannotCreate:
            return kBookCannotCreate;
        case EpubFailure::kWriteFailed:
            return kBookWriteFailed;
        case EpubFailure::kCannotPlace:
            return kBookCannotPlace;
    }
    // Reached only for a value outside the listed cases.
    return Text();
}

}  // namespace

NovelBook::NovelBook(const Text& title) : writer_(NovelBookPath(title), CurrentBook(title)) {}

void NovelBook::Add(const Text& name, std::string_view chapter) {
    writer_.AddChapter(name, chapter);
}

void NovelBook::Finish() {
    const Text reason = FailureReason(writer_.Finish());
    // The log line joins the lead text and the reason.
    if (!reason.IsEmpty()) AppendEditTextLine(EditBox::Log, ConcatText(kBookNotWritten, reason));
}
