#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/DownloadObjects.h"

// The app tests run on Qt's window thread: the test thread owns the QApplication, as the start
// routine's thread does in the program.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    CreateDownloadObjects();
    int status = 0;
    {
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        status = RUN_ALL_TESTS();
    }
    ReleaseDownloadObjects();
    return status;
}
