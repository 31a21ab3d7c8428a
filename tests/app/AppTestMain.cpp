#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/DownloadObjects.h"

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer: accesses made inside Qt's own code (its pooled image
// threads among them) are left unchecked; every access of the project's code is still checked.
// Options given in TSAN_OPTIONS come on top of these.
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
#endif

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
