/*
 * Runs the Qt program: it makes the application and the main window, and ends the loop only
 * through the window's queued Closed signal. A termination signal closes the window the way its
 * close button does.
 */
#include <QApplication>

#include "app/StartupWindow.h"
#include "app/qt/MainWindow.h"
#include "app/qt/TerminationSignal.h"

int LoadWindowAndRunLoop(int argc, char** argv, const AppSettings& settings,
                         WindowEventHandlers handlers) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    MainWindow window(settings, std::move(handlers));
    QObject::connect(&window, &MainWindow::Closed, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const TerminationSignal termination([&window] { window.close(); });
    window.show();
    return QApplication::exec();
}
