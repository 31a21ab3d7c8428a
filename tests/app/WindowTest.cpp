/*
 * Checks the main window that OpenWindow builds from the settings: its caption, fixed size and
 * centring, where each control sits, the chapter list's columns and cells, the log box, the keys
 * and the button handlers. Each test opens the window through the WindowTest fixture. It then
 * drives the window partly through the widgets and partly through the window operations
 * (ListAppendRow, ListSetCell, GetEditText and the like). Those operations keep text as GBK bytes,
 * while the widgets show the same text decoded. The pending-row test checks the list's own search
 * against a plain scan after each change, so the two must agree at every step.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "AppTestSupport.h"
#include "app/qt/ChapterListModel.h"
#include "app/WindowOperations.h"
#include "text/Primitives.h"

namespace {

// The first setting is the site address, which becomes the start of the default catalogue address
// checked below; the second appears at the end of the caption.
const AppSettings kSettings{"http://127.0.0.1:9", "42"};

// One expected control: its object name, its exact geometry inside the window, and, for push
// buttons only, the text it must show.
struct ControlPlace {
    const char* name;
    QRect geometry;
    const char* caption;  // UTF-8; empty for the boxes and the list
};

// The address box and the three buttons share one row at y 8 with height 32; the list and the log
// box are stacked below it, both 440 wide.
const ControlPlace kControls[] = {
    {"编辑框_目录URL", QRect(16, 8, 288, 32), ""},    {"按钮_采集", QRect(312, 8, 48, 32), "采集"},
    {"按钮_下载", QRect(362, 8, 48, 32), "下载"},     {"按钮_合成", QRect(416, 8, 48, 32), "合成"},
    {"超级列表框_目录", QRect(16, 48, 440, 320), ""}, {"编辑框_LOG", QRect(16, 376, 440, 96), ""},
};

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, StartsWithCaptionPlacesAndDefaultContents) {
    MainWindow& window = OpenWindow(kSettings);

    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("墨溪楼小说TXT采集工具    交流群：42"));
    // Equal minimum and maximum sizes mean the user cannot resize the window, and the maximize
    // button is left out to match.
    EXPECT_EQ(window.size(), QSize(475, 483));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    const QRect screen = window.screen()->availableGeometry();
    // The frame's centre may sit at most 2 pixels in total away from the centre of the screen's
    // available area, which allows for rounding when the window is centred.
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);

    for (const ControlPlace& control : kControls) {
        SCOPED_TRACE(control.name);
        auto* widget = window.findChild<QWidget*>(QString::fromUtf8(control.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), control.geometry);
        EXPECT_TRUE(widget->isVisible() && widget->isEnabled());
        // Only push buttons have a caption to compare; for the boxes and the list, qobject_cast
        // gives null and the check is skipped.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(control.caption));
        }
    }
    EXPECT_EQ(window.AddressBox()->text(), "http://127.0.0.1:9/Book/0/618/index.html");
    EXPECT_EQ(GetEditText(EditBox::CatalogueUrl), Text("http://127.0.0.1:9/Book/0/618/index.html"));
    EXPECT_EQ(GetEditText(EditBox::Log), Text());
    EXPECT_EQ(ListRowCount(), 0);
    // Reading a cell of a row that does not exist gives empty text rather than failing.
    EXPECT_EQ(ListGetCell(0, 0), Text());

    // What the user types reaches the workflows as GBK.
    window.AddressBox()->setText(QString::fromUtf8("http://a/墨溪 "));
    // The Chinese characters come back as GBK bytes, while the ASCII part and the trailing space
    // are kept unchanged.
    EXPECT_EQ(GetEditText(EditBox::CatalogueUrl), Text("http://a/\xC4\xAB\xCF\xAA "));
}

TEST_F(MainWindowTest, ChapterListHasItsColumnsAndHidesTheAddress) {
    MainWindow& window = OpenWindow(kSettings);
    QTableView* list = window.ChapterList();
    QHeaderView* header = list->horizontalHeader();
    const char* titles[] = {"章节", "下载地址", "状态", "序号"};
    // The address column has width 0, so it is hidden by its width alone; isColumnHidden stays
    // false for all four columns.
    const int widths[] = {300, 0, 50, 50};
    ASSERT_EQ(list->model()->columnCount(), 4);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(),
                  QString::fromUtf8(titles[column]));
        EXPECT_EQ(list->columnWidth(column), widths[column]);
        EXPECT_FALSE(list->isColumnHidden(column));
    }
    EXPECT_TRUE(header->isVisible());
    EXPECT_TRUE(header->sectionsClickable());
    EXPECT_FALSE(header->sectionsMovable());
    // Section 1 is Interactive so the user can drag the zero-width column open, as the resize at
    // the end of this test does.
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_TRUE(list->showGrid());

    // The hidden column still holds the address, and the user can widen it.
    const int row = ListAppendRow();
    ListSetCell(row, kColumnAddress, "http://a/b/1.html");
    EXPECT_EQ(ListGetCell(row, kColumnAddress), Text("http://a/b/1.html"));
    header->resizeSection(1, 80);
    EXPECT_EQ(list->columnWidth(1), 80);
}

TEST_F(MainWindowTest, CellsKeepTheirBytesAndShowDecoded) {
    MainWindow& window = OpenWindow(kSettings);
    ASSERT_EQ(ListAppendRow(), 0);
    ASSERT_EQ(ListAppendRow(), 1);
    const Text name("\xB5\xDA\x31\xD5\xC2 \x87\x5C");  // 第1章 嘰
    const Text notGbk("\xFF\x80 x");                   // no GBK decoding exists
    ListSetCell(1, kColumnChapterName, name);
    ListSetCell(1, kColumnStatus, kMarkDone);
    ListSetCell(0, kColumnChapterName, notGbk);
    // Writes to a missing row or to a column past the fourth are dropped, and the row count stays
    // 2.
    ListSetCell(5, 0, "ignored");  // no such row
    ListSetCell(0, 4, "ignored");  // no such column

    EXPECT_EQ(ListRowCount(), 2);
    EXPECT_EQ(ListGetCell(1, kColumnChapterName), name);
    // Bytes that have no GBK decoding survive the round trip unchanged.
    EXPECT_EQ(ListGetCell(0, kColumnChapterName), notGbk);
    // The done mark is kept as its GBK bytes, and the model shows it as √.
    EXPECT_EQ(ListGetCell(1, kColumnStatus), Text("\xA1\xCC"));
    EXPECT_EQ(ListGetCell(2, 0), Text());
    EXPECT_EQ(ListGetCell(0, 4), Text());
    const QAbstractItemModel* model = window.ChapterList()->model();
    EXPECT_EQ(model->index(1, 0).data().toString(), QString::fromUtf8("第1章 嘰"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QString::fromUtf8("√"));
    EXPECT_EQ(ListFindFirstRow(kColumnStatus, kMarkDone), 1);
    EXPECT_EQ(ListFindFirstRow(kColumnStatus, kMarkPending), -1);
    EXPECT_EQ(ListFindRows(kColumnChapterName, name), std::vector<int>{1});
    EXPECT_EQ(ListGetColumn(kColumnChapterName), (std::vector<Text>{notGbk, name}));
    // kListColumnCount is one past the last column, so reading it gives an empty vector, not one
    // entry per row.
    EXPECT_EQ(ListGetColumn(kListColumnCount), std::vector<Text>{});

    ListDeleteAll();
    EXPECT_EQ(ListRowCount(), 0);
    // After ListDeleteAll, row numbers start again at 0.
    EXPECT_EQ(ListAppendRow(), 0);
}

// The rows marked "×" found by a plain scan of the status column.
std::vector<int> ScannedPendingRows() {
    std::vector<int> rows;
    const std::vector<Text> marks = ListGetColumn(kColumnStatus);
    for (std::size_t row = 0; row < marks.size(); ++row) {
        // Only an exact match counts, so the step that writes the mark followed by a space makes
        // no row pending.
        if (marks[row] == Text(kMarkPending)) rows.push_back(static_cast<int>(row));
    }
    return rows;
}

// The search for pending rows is kept up with every change; after each step it must give what
// a scan of the status column gives.
TEST_F(MainWindowTest, PendingRowSearchFollowsEveryChangeOfTheList) {
    OpenWindow(kSettings);
    const Text pending = kMarkPending;
    const Text done = kMarkDone;
    // The steps cover block appends, changes in each direction, a repeated write, writes to
    // another column or a missing row, an empty new row, and deleting everything.
    const std::function<void()> steps[] = {
        [&] {  // appended in a block, some pending
            ListAppendFilledRows(6, [&](int row) {
                // Of the 6 rows, the even ones are done and the odd ones pending, so the first
                // scan gives rows 1, 3 and 5; the next two steps turn this into 3 and 5, then 0, 3
                // and 5.
                return ListRow{"n", "a", row % 2 == 0 ? done : pending, ToText(row)};
            });
        },
        [&] { ListSetCell(1, kColumnStatus, done); },     // the first pending row is done
        [&] { ListSetCell(0, kColumnStatus, pending); },  // a row before the rest becomes pending
        [&] { ListSetCell(0, kColumnStatus, pending); },  // set to the same mark again
        [&] { ListSetCell(3, kColumnChapterName, pending); },              // "×" in another column
        [&] { ListSetCell(5, kColumnStatus, ConcatText(pending, " ")); },  // not exactly "×"
        [&] { ListSetCell(9, kColumnStatus, pending); },                   // no such row
        [] { ListAppendRow(); },                                           // an empty status
        [&] { ListSetCell(6, kColumnStatus, pending); },
        [] { ListDeleteAll(); },
        [&] {
            ListAppendFilledRows(2, [&](int row) { return ListRow{"", "", pending, ToText(row)}; });
        },
    };
    int step = 0;
    for (const auto& change : steps) {
        SCOPED_TRACE(step++);
        change();
        const std::vector<int> expected = ScannedPendingRows();
        EXPECT_EQ(ListFindRows(kColumnStatus, pending), expected);
        // The first-row search gives -1 when no row is pending, as right after ListDeleteAll.
        EXPECT_EQ(ListFindFirstRow(kColumnStatus, pending), expected.empty() ? -1 : expected[0]);
    }
}

TEST_F(MainWindowTest, LogBoxAppendsAtTheEndWithoutAddingLineBreaks) {
    MainWindow& window = OpenWindow(kSettings);
    AppendEditText(EditBox::Log, "\xB5\xDA\x31\xD5\xC2");  // 第1章
    AppendEditText(EditBox::Log, "\r\nB");
    AppendEditText(EditBox::Log, "C");
    EXPECT_EQ(GetEditText(EditBox::Log), Text("\xB5\xDA\x31\xD5\xC2\r\nBC"));
    // The \r\n in the kept text shows as a single line break in the widget.
    EXPECT_EQ(window.LogBox()->toPlainText(), QString::fromUtf8("第1章\nBC"));
    // The cursor sits after the last character, so the newest text is where further appends go.
    EXPECT_EQ(window.LogBox()->textCursor().position(), window.LogBox()->toPlainText().size());
    EXPECT_EQ(window.LogBox()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(window.LogBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MainWindowTest, EscapeClosesLikeTheCloseButtonAndEnterKeepsFocus) {
    int destroyEvents = 0;
    MainWindow& window = OpenWindow(kSettings, {.aboutToBeDestroyed = [&] { ++destroyEvents; }});
    window.activateWindow();
    window.AddressBox()->setFocus();
    // Return in the address box neither moves the focus nor closes the window.
    QTest::keyClick(window.AddressBox(), Qt::Key_Return);
    EXPECT_TRUE(window.AddressBox()->hasFocus());
    EXPECT_TRUE(window.isVisible());

    QTest::keyClick(window.AddressBox(), Qt::Key_Escape);
    // Escape hides the window and raises aboutToBeDestroyed exactly once.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(destroyEvents, 1);
    // The window operations no longer reach the closed window.
    EXPECT_EQ(ListAppendRow(), -1);
}

TEST_F(MainWindowTest, ButtonsRunTheirHandlersAndTheCreatedEventRunsOnce) {
    std::vector<int> clicks;
    int created = 0;
    MainWindow& window = OpenWindow(kSettings, {.collectClicked = [&] { clicks.push_back(0); },
                                                .downloadClicked = [&] { clicks.push_back(1); },
                                                .mergeClicked = [&] { clicks.push_back(2); },
                                                .created = [&] { ++created; }});
    // The created handler has already run once by the time OpenWindow returns, before any click.
    EXPECT_EQ(created, 1);
    // The buttons are clicked in an order that differs from their layout, so the recorded 2, 0, 1
    // shows that each handler is bound to its own button.
    for (const char* name : {"按钮_合成", "按钮_采集", "按钮_下载"}) {
        QTest::mouseClick(window.findChild<QPushButton*>(QString::fromUtf8(name)), Qt::LeftButton);
    }
    EXPECT_EQ(clicks, (std::vector<int>{2, 0, 1}));
}

}  // namespace
