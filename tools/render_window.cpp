// Renders MainWindow with a few sample rows and log lines to a PNG, offscreen.
// Usage: render_window <output.png>
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "app/MainWindow.h"
#include "app/WindowOperations.h"
#include "text/Primitives.h"

namespace {

// Sample chapter names (GBK): 第一章 初入江湖, 第二章 风起云涌, 第三章 夜探墨溪楼, 第四章 剑意.
constexpr const char* kChapterNames[] = {
    "\xB5\xDA\xD2\xBB\xD5\xC2 \xB3\xF5\xC8\xEB\xBD\xAD\xBA\xFE",
    "\xB5\xDA\xB6\xFE\xD5\xC2 \xB7\xE7\xC6\xF0\xD4\xC6\xD3\xBF",
    "\xB5\xDA\xC8\xFD\xD5\xC2 \xD2\xB9\xCC\xBD\xC4\xAB\xCF\xAA\xC2\xA5",
    "\xB5\xDA\xCB\xC4\xD5\xC2 \xBD\xA3\xD2\xE2",
};

void FillSampleRows(const Text& siteBaseUrl) {
    for (int i = 0; i < static_cast<int>(std::size(kChapterNames)); ++i) {
        const int row = ListAppendRow();
        ListSetCell(row, kColumnChapterName, kChapterNames[i]);
        ListSetCell(row, kColumnAddress,
                    ConcatText(siteBaseUrl, "/Book/0/618/", ToText(i), ".html"));
        ListSetCell(row, kColumnStatus, i < 2 ? kMarkDone : kMarkPending);
        ListSetCell(row, kColumnNumber, ToText(row));
    }
    AppendEditText(EditBox::Log, kChapterNames[0]);
    AppendEditText(EditBox::Log, ConcatText("\r\n", kChapterNames[1]));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const AppSettings settings = BuiltInSettings();
    MainWindow window(settings, {});
    window.show();
    FillSampleRows(settings.siteBaseUrl);
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
