#pragma once

#include <QWidget>

#include "app/GlobalState.h"
#include "app/TaskbarProgress.h"
#include "app/WindowEvents.h"
#include "app/WindowLayout.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class ChapterListModel;

// The program's one window: the address box, three buttons, the chapter list and the log box at
// fixed places in a fixed-size client area of 475 x 483. While it exists the window operations
// (WindowOperations.h) act on it; when it closes they stop waiting for it.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = ::kClientWidth;
    static constexpr int kClientHeight = ::kClientHeight;

    MainWindow(const AppSettings& settings, WindowEventHandlers handlers);
    ~MainWindow() override;

    QLineEdit* AddressBox() const { return addressBox_; }
    QPlainTextEdit* LogBox() const { return logBox_; }
    QTableView* ChapterList() const { return chapterList_; }
    ChapterListModel* ChapterRows() const { return rows_; }
    // The download's progress as a taskbar button would show it. Linux desktops share no standard
    // place to show it, so the window only keeps it.
    const TaskbarProgress& TaskbarProgressKept() const { return taskbarProgress_; }
    void KeepTaskbarProgress(const TaskbarProgress& progress) { taskbarProgress_ = progress; }

  signals:
    // The window has been closed: the message loop may end.
    void Closed();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls(const AppSettings& settings);
    void BuildChapterList();

    WindowEventHandlers handlers_;
    QLineEdit* addressBox_ = nullptr;
    QPlainTextEdit* logBox_ = nullptr;
    QTableView* chapterList_ = nullptr;
    ChapterListModel* rows_ = nullptr;
    TaskbarProgress taskbarProgress_;
    bool centred_ = false;
    bool closing_ = false;
};
