#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "../../text/FileSystemFixture.h"
#include "epub/EpubWriter.h"

namespace {

class EpubWriteFailureTest : public FileSystemTest {};

// A disk that fills part way (files may not grow past 16 KB here): the book reports the failed
// write, its temporary is gone and the earlier book stays as it was.
TEST_F(EpubWriteFailureTest, BookThatDoesNotFitLeavesTheOldOne) {
    const Text path = PathOf("book.epub");
    std::ofstream(path.Str()) << "old";
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    EpubFailure failure = EpubFailure::kNone;
    {
        EpubWriter writer(path, {"T", "", "", std::chrono::sys_seconds{}});
        for (int chapter = 0; chapter < 500; ++chapter) {
            writer.AddChapter(ToText(chapter), ConcatText("text ", ToText(chapter * 7919)).Str());
        }
        failure = writer.Finish();
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(failure, EpubFailure::kWriteFailed);
    EXPECT_EQ(Entries(), std::vector<std::string>{"book.epub"});
    EXPECT_EQ(ReadWholeFile(path).Str(), "old");
}

}  // namespace
