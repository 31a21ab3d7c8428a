// Fuzzed novel titles through the path helper and the GBK conversion:
// - the title becomes one path component: never empty, ".", ".." or holding "/" (in GBK and in
//   the file system's UTF-8 form, where a backslash also separates);
// - the chapter folder, a chapter file and the novel file lie directly in (or one folder below)
//   the run directory, lexically;
// - with the control byte's low bit set, the folder is made, a chapter file written, read back
//   and removed, and what was made lies in the run directory;
// - GBK to UTF-8 and back gives the same bytes whenever the conversion accepts the title;
// - under Windows' rules the component holds nothing Windows refuses and maps to itself.
// Input: a control byte, then the title.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/ChapterPaths.h"
#include "common/Check.h"
#include "common/FuzzInput.h"
#include "text/FileNameRules.h"
#include "text/FilePaths.h"
#include "text/GbkConversion.h"
#include "text/Primitives.h"

namespace {

namespace fs = std::filesystem;

bool IsDotName(std::string_view name) {
    return name == "." || name == "..";
}

void CheckComponent(const Text& title) {
    const Text component = SafeTitleComponent(title);
    FUZZ_CHECK(!component.IsEmpty());
    FUZZ_CHECK(!IsDotName(component.View()));
    FUZZ_CHECK(component.View().find('/') == std::string_view::npos);
    if (const std::optional<std::string> name = TryGbkToUtf8(component.View())) {
        FUZZ_CHECK(!name->empty());
        FUZZ_CHECK(!IsDotName(*name));
        FUZZ_CHECK(name->find_first_of("/\\") == std::string::npos);
    }
}

// The Windows rules, checked on the file-system (UTF-8) form, where every ASCII byte is a
// character of its own: nothing Windows refuses is left, and the result maps to itself.
void CheckWindowsComponent(const Text& title) {
    const Text component = SafePathComponent(title, FileNameRules::kWindows);
    FUZZ_CHECK(!component.IsEmpty());
    FUZZ_CHECK(!component.View().ends_with('.') && !component.View().ends_with(' '));
    FUZZ_CHECK(SafePathComponent(component, FileNameRules::kWindows) == component);
    if (const std::optional<std::string> name = TryGbkToUtf8(component.View())) {
        for (const char c : *name) {
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
            FUZZ_CHECK(std::string_view("<>:\"|?*/\\").find(c) == std::string_view::npos);
        }
    }
}

fs::path RunDirectory() {
    const std::optional<std::string> run = FileSystemPath(GetRunDirectory());
    FUZZ_CHECK(run.has_value());
    return fs::path(*run).lexically_normal();
}

// A GBK path as the file primitives see it, normalised; empty when they would refuse it.
fs::path OnDisk(const Text& path) {
    const std::optional<std::string> converted = FileSystemPath(path);
    return converted ? fs::path(*converted).lexically_normal() : fs::path();
}

void CheckPaths(const Text& title) {
    const fs::path run = RunDirectory();
    const fs::path folder = OnDisk(ChapterDirectoryPath(title));
    if (folder.empty()) return;  // not convertible: no file primitive opens it
    FUZZ_CHECK(folder.parent_path() == run);
    FUZZ_CHECK(!IsDotName(folder.filename().native()));
    const fs::path chapter = OnDisk(ChapterFilePath(title, "12"));
    FUZZ_CHECK(chapter.parent_path() == folder);
    FUZZ_CHECK(chapter.filename() == "12.txt");
    const fs::path novel = OnDisk(NovelFilePath(title));
    FUZZ_CHECK(novel.parent_path() == run);
}

// Makes the chapter folder, writes, reads and removes one chapter file, and removes the folder:
// only in a folder this run made, so nothing that was there before is touched.
void CheckFileOperations(const Text& title) {
    const Text folder = ChapterDirectoryPath(title);
    if (!MakeDirectory(folder)) return;
    const fs::path made = OnDisk(folder);
    FUZZ_CHECK(!made.empty());
    FUZZ_CHECK(made.parent_path() == RunDirectory());
    std::error_code error;
    FUZZ_CHECK(fs::is_directory(made, error));
    const Text chapter = ChapterFilePath(title, "1");
    FUZZ_CHECK(WriteWholeFile(chapter, Text("chapter")));
    FUZZ_CHECK(FileExists(chapter));
    FUZZ_CHECK(ReadWholeFile(chapter).View() == "chapter");
    FUZZ_CHECK(fs::is_regular_file(made / "1.txt", error));
    FUZZ_CHECK(RemoveFile(chapter));
    FUZZ_CHECK(fs::remove(made, error));  // empty again, so nothing else was put there
}

void CheckRoundTrip(std::string_view gbk) {
    const std::optional<std::string> utf8 = TryGbkToUtf8(gbk);
    if (!utf8) return;
    const std::optional<Text> back = TryUtf8ToGbk(*utf8);
    FUZZ_CHECK(back.has_value());
    fuzz::CheckSame("GBK to UTF-8 and back", back->View(), gbk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size, 1);
    const bool touchFiles = input.Flag();
    const Text title(input.Text());
    CheckRoundTrip(title.View());
    if (title.IsEmpty()) return 0;  // an empty title is refused before any path is built
    CheckComponent(title);
    CheckWindowsComponent(title);
    CheckPaths(title);
    if (touchFiles) CheckFileOperations(title);
    return 0;
}
