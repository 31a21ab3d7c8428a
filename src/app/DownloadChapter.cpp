#include "app/DownloadChapter.h"

#include "app/ChapterPaths.h"
#include "app/DownloadObjects.h"
#include "app/GlobalState.h"
#include "app/WindowOperations.h"
#include "concurrency/ItemQueue.h"
#include "text/ExtractBetween.h"
#include "text/Primitives.h"
#include "web/WebRequest.h"

namespace {

constexpr char kLineBreak[] = "\r\n";
constexpr char kHeadingBreak[] = "\r\n\r\n";
constexpr char kContentStart[] = "<div id=\"content\">";
constexpr char kContentEnd[] = "</div>\r";
// "保存失败：" (GBK)
constexpr char kSaveFailed[] = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC\xA3\xBA";

// Writes the chapter file: "\r\n\r\n", the chapter name, "\r\n\r\n", the text. The title is read
// now, as the write happens. An empty title names no chapter directory, so nothing is written.
bool WriteChapterFile(const Text& number, const Text& name, const Text& text) {
    const Text title = GetNovelTitle();
    if (title.IsEmpty()) return false;
    const Text headingBreak = kHeadingBreak;
    return WriteWholeFile(ChapterFilePath(title, number), headingBreak, name, headingBreak, text);
}

void RequeueRow(std::int32_t row) {
    WithChapterQueue([row](ItemQueue& queue) { queue.PushInteger(row); });
}

}  // namespace

Text ExtractChapterContent(const Text& page) {
    return ExtractBetween(page, kContentStart, kContentEnd);
}

Text CleanChapterText(const Text& content) {
    Text text = ReplaceText(content, "&nbsp;", " ");
    text = ReplaceText(text, "<br />", kLineBreak);
    text = ReplaceText(text, "</p>", kLineBreak);
    return ReplaceText(text, "&lt;/p&gt;", kLineBreak);
}

void DownloadChapter(std::int32_t row, std::int32_t /*unused*/) {
    // The row's four cells in one window call, as the four reads in turn could have found them.
    const ListRow cells = ListGetRow(row);
    const Text& name = cells[kColumnChapterName];
    const Text& address = cells[kColumnAddress];
    const Text& number = cells[kColumnNumber];
    if (!TextEqual(cells[kColumnStatus], kMarkPending)) return;
    AppendEditTextLine(EditBox::Log, name);
    const Text content = ExtractChapterContent(ToText(WebRequest(address)));
    if (content.IsEmpty()) {
        RequeueRow(ToInt(number));
        return;
    }
    if (WriteChapterFile(number, name, CleanChapterText(content))) {
        ListSetCell(row, kColumnStatus, kMarkDone);
    } else {
        AppendEditTextLine(EditBox::Log, ConcatText(kSaveFailed, name));
    }
}
