/*
 * Builds the fixed-size main window: an address box, three buttons, the chapter table and the log
 * box, each at fixed coordinates. Button clicks and the window's life events go to a
 * WindowEventHandlers, which StandardEventHandlers fills with the collect, download and merge
 * workflows, the download pool's start and the stopping of two threads. The constructor builds the
 * controls, binds the window and only then runs the created handler. A close runs the stop
 * handler, unbinds and emits Closed once; the destructor unbinds as well.
 */
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>

#include "app/ChapterListModel.h"
#include "app/Collect.h"
#include "app/DispatchDownloads.h"
#include "app/DisplayText.h"
#include "app/DownloadObjects.h"
#include "app/MergeNovel.h"
#include "app/WindowBinding.h"
#include "text/Primitives.h"

namespace {

// Captions (GBK): "墨溪楼小说TXT采集工具    交流群：", 采集, 下载, 合成.
constexpr char kCaptionStart[] =
    "\xC4\xAB\xCF\xAA\xC2\xA5\xD0\xA1\xCB\xB5"
    "TXT"
    "\xB2\xC9\xBC\xAF\xB9\xA4\xBE\xDF    \xBD\xBB\xC1\xF7\xC8\xBA\xA3\xBA";
constexpr char kCollectCaption[] = "\xB2\xC9\xBC\xAF";
constexpr char kDownloadCaption[] = "\xCF\xC2\xD4\xD8";
constexpr char kMergeCaption[] = "\xBA\xCF\xB3\xC9";
constexpr char kDefaultCataloguePath[] = "/Book/0/618/index.html";

// A width of 0 keeps that column collapsed; it stays at zero only because BuildChapterList sets
// the header's minimum section size to 0.
constexpr int kColumnWidths[kListColumnCount] = {300, 0, 50, 50};

// An unset handler is skipped, so a WindowEventHandlers may leave any member empty.
void Call(const std::function<void()>& handler) {
    if (handler) handler();
}

}  // namespace

WindowEventHandlers StandardEventHandlers() {
    return WindowEventHandlers{
        .collectClicked = OnCollectClicked,
        .downloadClicked = OnDownloadClicked,
        .mergeClicked = OnMergeClicked,
        .created = StartDownloadPool,
        .aboutToBeDestroyed =
            [] {
                StopCollectThread();
                StopDispatchThread();
            },
    };
}

MainWindow::MainWindow(const AppSettings& settings, WindowEventHandlers handlers)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      handlers_(std::move(handlers)) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(DisplayString(ConcatText(kCaptionStart, settings.contactGroupNumber)));
    setFixedSize(kClientWidth, kClientHeight);
    BuildControls(settings);
    // The controls exist before the window is bound and before the created handler runs.
    BindWindow(this);
    Call(handlers_.created);
}

MainWindow::~MainWindow() {
    // Also reached for a window destroyed without a close event; closeEvent has already unbound a
    // closed one.
    UnbindWindow(this);
}

void MainWindow::BuildControls(const AppSettings& settings) {
    addressBox_ = new QLineEdit(this);
    addressBox_->setObjectName(QStringLiteral("编辑框_目录URL"));
    addressBox_->setGeometry(16, 8, 288, 32);
    addressBox_->setText(DisplayString(ConcatText(settings.siteBaseUrl, kDefaultCataloguePath)));
    addressBox_->setCursorPosition(0);  // show the start of the address

    struct ButtonLayout {
        const char* name;
        const char* caption;
        int left;
        // A pointer to a member of WindowEventHandlers, not a copy of the function, so the click
        // reads handlers_ as it is when clicked.
        std::function<void()> WindowEventHandlers::*handler;
    };
    const ButtonLayout buttons[] = {
        {"按钮_采集", kCollectCaption, 312, &WindowEventHandlers::collectClicked},
        {"按钮_下载", kDownloadCaption, 362, &WindowEventHandlers::downloadClicked},
        {"按钮_合成", kMergeCaption, 416, &WindowEventHandlers::mergeClicked},
    };
    for (const ButtonLayout& layout : buttons) {
        auto* button = new QPushButton(DisplayString(layout.caption), this);
        button->setObjectName(QString::fromUtf8(layout.name));
        button->setGeometry(layout.left, 8, 48, 32);
        button->setAutoDefault(false);
        // The lambda holds only the member pointer and calls through this->handlers_, so each
        // button reaches its own member of the window's handlers.
        connect(button, &QPushButton::clicked, this,
                [this, handler = layout.handler] { Call(handlers_.*handler); });
    }

    BuildChapterList();

    logBox_ = new QPlainTextEdit(this);
    logBox_->setObjectName(QStringLiteral("编辑框_LOG"));
    logBox_->setGeometry(16, 376, 440, 96);
    logBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    logBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    logBox_->setFrameShadow(QFrame::Sunken);

    // Esc closes the window, as the close button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void MainWindow::BuildChapterList() {
    rows_ = new ChapterListModel(this);
    chapterList_ = new QTableView(this);
    chapterList_->setObjectName(QStringLiteral("超级列表框_目录"));
    chapterList_->setGeometry(16, 48, 440, 320);
    chapterList_->setModel(rows_);
    chapterList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    chapterList_->setSelectionMode(QAbstractItemView::SingleSelection);
    chapterList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chapterList_->setSortingEnabled(false);
    chapterList_->setShowGrid(true);
    chapterList_->setWordWrap(false);
    chapterList_->setMouseTracking(false);
    chapterList_->setFrameShadow(QFrame::Sunken);
    chapterList_->verticalHeader()->hide();
    chapterList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = chapterList_->horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < kListColumnCount; ++column) {
        header->resizeSection(column, kColumnWidths[column]);
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centring happens at the first show only; a later show, as after a minimise, keeps wherever
    // the user moved the window.
    if (centred_) return;
    centred_ = true;
    if (const QScreen* shown = screen()) {
        // The frame geometry includes the title bar, so the whole window, not just its client
        // area, is centred in the screen's available area.
        QRect frame = frameGeometry();
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // closing_ stops a second close event from running the stop handler, unbinding or emitting
    // Closed again; the event is accepted either way.
    if (!closing_) {
        closing_ = true;
        Call(handlers_.aboutToBeDestroyed);
        UnbindWindow(this);
        emit Closed();
    }
    event->accept();
}
