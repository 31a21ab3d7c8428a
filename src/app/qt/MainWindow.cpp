/*
 * Builds the Qt main window at the shared layout's places and wires its buttons, Esc key and
 * context menu to the event handlers. The constructor binds the window for the window operations
 * once its controls exist, then runs the created handler. A close runs the aboutToBeDestroyed
 * handler, unbinds and emits Closed so the loop can end. The destructor's unbind then does
 * nothing, because the bound window is no longer this one. The chapter view shows a
 * ChapterListModel that the window owns.
 */
#include "app/qt/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>

#include "app/WindowBinding.h"
#include "app/WindowTexts.h"
#include "app/qt/ChapterListModel.h"
#include "app/qt/DisplayText.h"
#include "text/Primitives.h"

// The icon's resource lives in a static library, which registers it only when asked; outside any
// namespace, as Qt requires.
static void RegisterIconResource() {
    Q_INIT_RESOURCE(window_icon);
}

namespace {

// The program's icon, in every size the resource holds.
QIcon ProgramIcon() {
    // The function-local static registers the resource on the first call only, however many icons
    // are built.
    static const bool registered = (RegisterIconResource(), true);
    (void)registered;
    QIcon icon;
    for (const char* size : {"16", "24", "32", "48", "256"}) {
        icon.addFile(QStringLiteral(":/icon/%1.png").arg(QLatin1String(size)));
    }
    return icon;
}

void SetPlace(QWidget* widget, const ControlPlace& place) {
    widget->setGeometry(place.left, place.top, place.width, place.height);
}

}  // namespace

MainWindow::MainWindow(const AppSettings& settings, WindowEventHandlers handlers)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      handlers_(std::move(handlers)) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(DisplayString(ConcatText(kCaptionStart, settings.contactGroupNumber)));
    setWindowIcon(ProgramIcon());
    // The size set here is the client area's; the flags above give a caption with minimize and
    // close buttons and no maximize button.
    setFixedSize(kClientWidth, kClientHeight);
    BuildControls(settings);
    // Binding comes after the controls exist, so calls let through by the bind find them. The
    // created handler runs after binding, so it can already use the window operations.
    BindWindow(this);
    CallHandler(handlers_.created);
}

MainWindow::~MainWindow() {
    UnbindWindow(this);
}

void MainWindow::BuildControls(const AppSettings& settings) {
    addressBox_ = new QLineEdit(this);
    addressBox_->setObjectName(QStringLiteral("编辑框_目录URL"));
    SetPlace(addressBox_, kAddressBoxPlace);
    addressBox_->setText(DisplayString(ConcatText(settings.siteBaseUrl, kDefaultCataloguePath)));
    addressBox_->setCursorPosition(0);  // show the start of the address

    struct ButtonLayout {
        const char* name;
        const char* caption;
        ControlPlace place;
        // A pointer to member lets one loop wire each button to its own handler field. The lambda
        // reads handlers_ at click time, so an empty handler does nothing.
        std::function<void()> WindowEventHandlers::*handler;
    };
    const ButtonLayout buttons[] = {
        {"按钮_采集", kCollectCaption, kCollectPlace, &WindowEventHandlers::collectClicked},
        {"按钮_下载", kDownloadCaption, kDownloadPlace, &WindowEventHandlers::downloadClicked},
        {"按钮_合成", kMergeCaption, kMergePlace, &WindowEventHandlers::mergeClicked},
    };
    for (const ButtonLayout& layout : buttons) {
        auto* button = new QPushButton(DisplayString(layout.caption), this);
        button->setObjectName(QString::fromUtf8(layout.name));
        SetPlace(button, layout.place);
        // With autoDefault off, Return or Enter on a focused button does not click it.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, handler = layout.handler] { CallHandler(handlers_.*handler); });
    }

    BuildChapterList();

    logBox_ = new QPlainTextEdit(this);
    logBox_->setObjectName(QStringLiteral("编辑框_LOG"));
    SetPlace(logBox_, kLogBoxPlace);
    logBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    logBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    logBox_->setFrameShadow(QFrame::Sunken);

    // Esc closes the window, as the close button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The window's context menu (a right click on its background) has one item, which shows the
    // version.
    auto* about = new QAction(DisplayString(kAboutItem), this);
    about->setObjectName(QStringLiteral("关于"));
    // Shown from the window thread, the version box is modal to this window only.
    connect(about, &QAction::triggered, this,
            [version = settings.version] { ShowMessage(ConcatText(kVersionLabel, version)); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MainWindow::BuildChapterList() {
    rows_ = new ChapterListModel(this);
    chapterList_ = new QTableView(this);
    chapterList_->setObjectName(QStringLiteral("超级列表框_目录"));
    SetPlace(chapterList_, kChapterListPlace);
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
    // A minimum of 0 lets the address column start at width 0, so it is hidden yet can still be
    // dragged wider.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < kListColumnCount; ++column) {
        header->resizeSection(column, kColumnWidths[column]);
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centring only on the first show keeps a later show, such as a restore, from moving the
    // window back.
    if (centred_) return;
    centred_ = true;
    if (const QScreen* shown = screen()) {
        QRect frame = frameGeometry();
        // frameGeometry includes the caption and border, so the whole window is centred in the
        // screen's available area.
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // closing_ makes repeated close events run the handler, unbind and emit only once; each close
    // event is still accepted.
    if (!closing_) {
        closing_ = true;
        CallHandler(handlers_.aboutToBeDestroyed);
        // The handler runs while the window is still bound; unbinding then releases other threads'
        // waiting calls and closes their boxes.
        UnbindWindow(this);
        emit Closed();
    }
    event->accept();
}
