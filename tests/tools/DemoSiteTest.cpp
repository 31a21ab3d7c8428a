#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "demo_novel/DemoNovel.h"
#include "demo_process/DemoSiteProcess.h"
#include "site/CataloguePage.h"
#include "site/ChapterText.h"
#include "support/Sockets.h"
#include "text/GbkConversion.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr std::chrono::seconds kExitLimit{20};

// What a GET brought back over a fresh connection, read to its end.
struct Fetched {
    bool reset = false;  // the connection was reset
    int status = 0;
    std::size_t promisedLength = 0;  // Content-Length
    std::string headers;             // the status line and header lines
    std::string body;                // the bytes after the headers that did arrive
};

Fetched Get(int port, const std::string& path) {
    Fetched fetched;
    loopback::Socket socket = loopback::ConnectToLoopback(port);
    if (!socket.IsOpen() ||
        !socket.SendAll("GET " + path +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) {
        fetched.reset = true;
        return fetched;
    }
    std::string reply;
    char chunk[8192];
    ssize_t got = 0;
    while ((got = recv(socket.Fd(), chunk, sizeof chunk, 0)) > 0) {
        reply.append(chunk, static_cast<std::size_t>(got));
    }
    fetched.reset = got < 0 && errno == ECONNRESET;
    const std::size_t headersEnd = reply.find("\r\n\r\n");
    if (reply.size() < 12 || headersEnd == std::string::npos) return fetched;
    fetched.status = std::stoi(reply.substr(9, 3));
    const std::string headers = reply.substr(0, headersEnd);
    fetched.headers = headers;
    std::smatch length;
    if (std::regex_search(headers, length, std::regex("Content-Length: (\\d+)"))) {
        fetched.promisedLength = std::stoul(length[1]);
    }
    fetched.body = reply.substr(headersEnd + 4);
    return fetched;
}

// What a chapter request got, as one word.
std::string Outcome(const Fetched& fetched, int chapter) {
    if (fetched.reset) return "reset";
    if (fetched.status == 503) return "error";
    if (fetched.body.size() < fetched.promisedLength) return "truncated";
    if (fetched.body == demo::ChapterPage(chapter, false)) return "missing";
    if (fetched.body == demo::ChapterPage(chapter, true)) return "whole";
    return "other " + std::to_string(fetched.status);
}

// A run of the program to its end: exit status and everything it wrote.
struct Finished {
    std::optional<int> status;
    std::string out;
    std::string err;
};

Finished RunToEnd(const std::vector<std::string>& arguments) {
    ChildProcess process(NC_DEMO_SITE_PATH, arguments);
    Finished finished;
    finished.status = process.WaitForExit(kExitLimit);
    finished.out = process.RemainingStdout();
    finished.err = process.RemainingStderr();
    return finished;
}

TEST(DemoSiteTest, StartLineNamesTheRealPortAndTheSeedAndTheCatalogueIsServedThere) {
    DemoSiteProcess site(NC_DEMO_SITE_PATH, {"--seed", "7", "--chapters", "3"});
    ASSERT_TRUE(site.IsServing()) << site.StartLine();
    EXPECT_EQ(site.StartLine(),
              "novel-demo-site: serving http://127.0.0.1:" + std::to_string(site.Port()) +
                  "/Book/0/618/index.html (seed 7)");
    const Fetched catalogue = Get(site.Port(), "/Book/0/618/index.html");
    EXPECT_EQ(catalogue.status, 200);
    EXPECT_EQ(catalogue.body, demo::CataloguePage(3));
    EXPECT_EQ(Get(site.Port(), "/Book/0/618/2.html").body, demo::ChapterPage(2, true));
    EXPECT_EQ(Get(site.Port(), "/Book/0/618/3.html").status, 404);  // beyond the catalogue
    EXPECT_EQ(Get(site.Port(), "/elsewhere").status, 404);
    EXPECT_EQ(Get(site.Port(), "/stats").body, "requests 5 chapters 1 faults 0\n");
}

TEST(DemoSiteTest, HelpListsEveryOption) {
    const Finished help = RunToEnd({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--port",
                               "--chapters",
                               "--delay-ms",
                               "--missing-content-percent",
                               "--reset-percent",
                               "--truncate-percent",
                               "--stall-percent",
                               "--stall-ms",
                               "--error-percent",
                               "--seed",
                               "--limit-per-second",
                               "--limit-burst",
                               "--limit-status",
                               "--retry-after",
                               "--retry-after-form",
                               "--host",
                               "--links",
                               "--encoding",
                               "--latest",
                               "--layout",
                               "--per-page",
                               "--parts"}) {
        EXPECT_THAT(help.out, HasSubstr(option));
    }
}

TEST(DemoSiteTest, ABadCommandLineGivesOneLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "65536"},
        {"--port", "-1"},
        {"--chapters", "many"},
        {"--reset-percent", "101"},
        {"--error-percent", "5.5"},
        {"--truncate-percent", ""},
        {"--seed", "-1"},
        {"--stall-ms"},  // no value
        {"--bogus", "1"},
        {"stray"},
        // Faults take ranges of one draw, so together they cannot pass 100.
        {"--reset-percent", "60", "--error-percent", "41"},
        {"--limit-status", "404"},
        {"--limit-status", "500"},  // between 429 and 503, yet neither
        {"--limit-burst", "0"},
        {"--retry-after-form", "http"},
        {"--host", "10.0.0.1"},  // no loopback address
        {"--host", "127.0.0.256"},
        {"--links", "relative"},
        {"--encoding", "big5"},
        {"--layout", "pages"},
        {"--per-page", "0"},
        {"--parts", "9"},
    };
    for (const auto& arguments : cases) {
        const Finished run = RunToEnd(arguments);
        EXPECT_EQ(run.status, 2) << arguments.front();
        EXPECT_THAT(run.err, StartsWith("novel-demo-site: ")) << arguments.front();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "") << arguments.front();
    }
}

// A catalogue page as the program's reader sees it: UTF-8 as served, GBK converted first.
CataloguePage ReadServedCatalogue(int port, const std::string& path) {
    const Fetched fetched = Get(port, path);
    const bool gbk = fetched.headers.find("charset=gbk") != std::string::npos;
    return ReadCataloguePage(gbk ? TryGbkToUtf8(fetched.body).value_or("") : fetched.body);
}

// In the paged layout the catalogue address is a book page with the newest five chapters and a
// link to the whole list; walking the list from there, each further page once, gives every
// chapter in order, in the chosen link form and encoding.
TEST(DemoSiteTest, PagedLayoutReadsBackAsTheWholeNovel) {
    const struct {
        std::vector<std::string> options;
        std::string hrefFolder;  // before "<n>.html"; PORT stands for the site's port
        int chapters;
        int listPages;
    } cases[] = {
        {{"--per-page", "50", "--links", "folder", "--encoding", "utf-8"}, "", 120, 3},
        {{"--per-page", "7"}, "/Book/0/618/", 120, 18},
        {{"--per-page", "120", "--links", "full"}, "http://127.0.0.1:PORT/Book/0/618/", 120, 1},
        {{"--chapters", "3", "--links", "scheme"}, "//127.0.0.1:PORT/Book/0/618/", 3, 1},
    };
    for (const auto& row : cases) {
        std::vector<std::string> options = {"--layout", "paged"};
        options.insert(options.end(), row.options.begin(), row.options.end());
        SCOPED_TRACE(::testing::PrintToString(options));
        DemoSiteProcess site(NC_DEMO_SITE_PATH, options);
        ASSERT_TRUE(site.IsServing()) << site.StartLine();
        std::string hrefFolder = row.hrefFolder;
        if (const std::size_t port = hrefFolder.find("PORT"); port != std::string::npos) {
            hrefFolder.replace(port, 4, std::to_string(site.Port()));
        }
        const auto expectChapter = [&](const CatalogueChapter& read, int chapter) {
            EXPECT_EQ(read.name.Str(), demo::ChapterName(chapter)) << chapter;
            EXPECT_EQ(read.href.Str(), hrefFolder + std::to_string(chapter) + ".html");
        };

        const CataloguePage book = ReadServedCatalogue(site.Port(), demo::kCataloguePath);
        EXPECT_EQ(book.title.Str(), demo::NovelTitle());
        EXPECT_EQ(TryGbkToUtf8(book.author.Str()), "林听雨");
        ASSERT_EQ(book.chapters.size(), static_cast<std::size_t>(std::min(5, row.chapters)));
        for (std::size_t n = 0; n < book.chapters.size(); ++n) {
            expectChapter(book.chapters[n], row.chapters - 1 - static_cast<int>(n));
        }
        ASSERT_EQ(book.fullCatalogue.Str(), "list_1.html");

        std::vector<std::string> listPages = {book.fullCatalogue.Str()};
        std::vector<CatalogueChapter> chapters;
        for (std::size_t i = 0; i < listPages.size() && i < 100; ++i) {
            const CataloguePage page =
                ReadServedCatalogue(site.Port(), "/Book/0/618/" + listPages[i]);
            EXPECT_EQ(page.title.Str(), demo::NovelTitle());
            chapters.insert(chapters.end(), page.chapters.begin(), page.chapters.end());
            for (const Text& further : page.furtherPages) {
                if (std::find(listPages.begin(), listPages.end(), further.Str()) ==
                    listPages.end()) {
                    listPages.push_back(further.Str());
                }
            }
        }
        EXPECT_EQ(listPages.size(), static_cast<std::size_t>(row.listPages));
        ASSERT_EQ(chapters.size(), static_cast<std::size_t>(row.chapters));
        for (int chapter = 0; chapter < row.chapters; ++chapter) {
            expectChapter(chapters[static_cast<std::size_t>(chapter)], chapter);
        }
        EXPECT_EQ(
            Get(site.Port(), "/Book/0/618/list_" + std::to_string(row.listPages + 1) + ".html")
                .status,
            404);
    }
}

// Split chapters: following each part's next-part link from the chapter's address, the parts
// read by the program's chapter reader give the chapter's text byte for byte, the site's clutter
// left out (its address and error-report line on every part, the "goes on" line on all but the
// last); the last part leads nowhere further, and a part past the last is not found.
TEST(DemoSiteTest, SplitChaptersReadBackAsTheWholeChapter) {
    const struct {
        std::vector<std::string> options;
        int parts;  // for a chapter of at least that many paragraphs
    } cases[] = {
        {{"--layout", "paged"}, 2},
        {{"--parts", "3", "--encoding", "utf-8"}, 3},
        {{"--parts", "8"}, 8},  // more parts than a chapter has paragraphs: one paragraph each
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::PrintToString(row.options));
        DemoSiteProcess site(NC_DEMO_SITE_PATH, row.options);
        ASSERT_TRUE(site.IsServing()) << site.StartLine();
        for (int chapter : {0, 7, 119}) {
            const int parts = std::min(row.parts, demo::ParagraphCount(chapter));
            std::string text;
            int clutter = 0;
            std::string path = demo::ChapterHref(chapter);
            for (int part = 1; part <= parts; ++part) {
                ASSERT_EQ(path, demo::ChapterPartHref(chapter, part));
                const Fetched fetched = Get(site.Port(), path);
                ASSERT_EQ(fetched.status, 200) << path;
                const bool gbk = fetched.headers.find("charset=gbk") != std::string::npos;
                const ChapterPage page =
                    ReadChapterPage(gbk ? TryGbkToUtf8(fetched.body).value_or("") : fetched.body,
                                    "http://127.0.0.1" + path);
                ASSERT_EQ(page.kind, ChapterPageKind::Chapter) << path;
                text += (part > 1 ? "\r\n\r\n" : "") + page.text.Str();
                clutter += page.clutterLines;
                if (part < parts) {
                    ASSERT_FALSE(page.nextPart.IsEmpty()) << path;
                    path = "/Book/0/618/" + page.nextPart.Str();
                } else {
                    EXPECT_TRUE(page.nextPart.IsEmpty()) << path;
                }
            }
            EXPECT_EQ(text, demo::ChapterText(chapter)) << chapter;
            EXPECT_EQ(clutter, parts > 1 ? 3 * parts - 1 : 0) << chapter;
            EXPECT_EQ(Get(site.Port(), demo::ChapterPartHref(chapter, parts + 1)).status, 404);
        }
    }
}

// A second site on a taken port must fail at once: no start line, no half-started demo. The
// port is held once by another demo site (both would share it were SO_REUSEPORT set) and once
// by a plain listening socket.
TEST(DemoSiteTest, ATakenPortGivesOneLineAndAFailingStatus) {
    DemoSiteProcess first(NC_DEMO_SITE_PATH, {});
    ASSERT_TRUE(first.IsServing());
    int plainPort = 0;
    const loopback::Socket plain = loopback::ListenOnLoopback(plainPort);
    ASSERT_TRUE(plain.IsOpen());
    for (int port : {first.Port(), plainPort}) {
        const Finished second = RunToEnd({"--port", std::to_string(port)});
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(second.err, "novel-demo-site: cannot listen on 127.0.0.1:" +
                                  std::to_string(port) + ": the port is already in use\n");
    }
    EXPECT_EQ(Get(first.Port(), "/stats").body, "requests 1 chapters 0 faults 0\n");
}

TEST(DemoSiteTest, EachFaultGivesWhatItsOptionSays) {
    const struct {
        const char* option;
        const char* outcome;
    } cases[] = {
        {"--reset-percent", "reset"}, {"--truncate-percent", "truncated"},
        {"--error-percent", "error"}, {"--missing-content-percent", "missing"},
        {"--stall-percent", "whole"},  // after --stall-ms
        {"--delay-ms", "whole"},       // 100 ms on every page
    };
    for (const auto& row : cases) {
        DemoSiteProcess site(NC_DEMO_SITE_PATH, {row.option, "100", "--stall-ms", "100"});
        ASSERT_TRUE(site.IsServing());
        const Fetched fetched = Get(site.Port(), "/Book/0/618/5.html");
        EXPECT_EQ(Outcome(fetched, 5), row.outcome) << row.option;
        if (std::string(row.outcome) == "truncated") {
            // The headers promise the whole page; the cut falls inside the content block.
            const std::string page = demo::ChapterPage(5, true);
            EXPECT_EQ(fetched.promisedLength, page.size());
            EXPECT_GT(fetched.body.size(), demo::ContentOffset(page));
            EXPECT_EQ(fetched.body, page.substr(0, fetched.body.size()));
        }
        EXPECT_EQ(Get(site.Port(), "/Book/0/618/index.html").status, 200) << row.option;
    }
}

// Over the limit, a chapter request is refused with the status and Retry-After chosen: a burst of
// two passes, the third is refused; catalogue requests are never limited.
TEST(DemoSiteTest, RequestLimitRefusesBeyondItsBurst) {
    const struct {
        std::vector<std::string> options;
        int status;
        const char* retryAfter;  // the header line's start, or nothing
    } cases[] = {
        {{}, 503, nullptr},
        {{"--limit-status", "429", "--retry-after", "7"}, 429, "Retry-After: 7\r"},
        {{"--retry-after", "7", "--retry-after-form", "date"}, 503, "Retry-After: "},
    };
    for (const auto& row : cases) {
        std::vector<std::string> options = {"--limit-per-second", "1", "--limit-burst", "2"};
        options.insert(options.end(), row.options.begin(), row.options.end());
        DemoSiteProcess site(NC_DEMO_SITE_PATH, options);
        ASSERT_TRUE(site.IsServing());
        EXPECT_EQ(Outcome(Get(site.Port(), "/Book/0/618/1.html"), 1), "whole");
        EXPECT_EQ(Get(site.Port(), "/Book/0/618/index.html").status, 200);
        EXPECT_EQ(Outcome(Get(site.Port(), "/Book/0/618/2.html"), 2), "whole");
        const Fetched refused = Get(site.Port(), "/Book/0/618/3.html");
        EXPECT_EQ(refused.status, row.status);
        if (row.retryAfter) {
            EXPECT_THAT(refused.headers + "\r", HasSubstr(row.retryAfter));
        } else {
            EXPECT_THAT(refused.headers, ::testing::Not(HasSubstr("Retry-After")));
        }
        EXPECT_EQ(Get(site.Port(), "/stats").body, "requests 5 chapters 3 faults 1\n");
    }
}

// The fault of a request depends only on the seed, the chapter and the requests of that chapter
// before it: two sites asked in different orders answer each (chapter, attempt) alike.
TEST(DemoSiteTest, FaultsRepeatWhateverOrderTheRequestsComeIn) {
    const std::vector<std::string> faults = {
        "--missing-content-percent", "15", "--reset-percent", "15", "--truncate-percent", "15",
        "--error-percent",           "15", "--chapters",      "12"};
    constexpr int kChapters = 12;
    constexpr int kAttempts = 4;
    auto seeded = [&](const char* seed) {
        std::vector<std::string> options = faults;
        options.insert(options.end(), {"--seed", seed});
        return options;
    };
    DemoSiteProcess roundRobin(NC_DEMO_SITE_PATH, seeded("42"));
    DemoSiteProcess chapterByChapter(NC_DEMO_SITE_PATH, seeded("42"));
    DemoSiteProcess otherSeed(NC_DEMO_SITE_PATH, seeded("43"));
    ASSERT_TRUE(roundRobin.IsServing() && chapterByChapter.IsServing() && otherSeed.IsServing());

    using Outcomes = std::map<std::pair<int, int>, std::string>;  // (chapter, attempt)
    Outcomes first;
    Outcomes second;
    Outcomes third;
    std::map<std::string, int> kinds;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        for (int chapter = 0; chapter < kChapters; ++chapter) {
            const Fetched fetched = Get(roundRobin.Port(), demo::ChapterHref(chapter));
            first[{chapter, attempt}] = Outcome(fetched, chapter);
            ++kinds[first[{chapter, attempt}]];
        }
    }
    for (int chapter = kChapters - 1; chapter >= 0; --chapter) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            second[{chapter, attempt}] =
                Outcome(Get(chapterByChapter.Port(), demo::ChapterHref(chapter)), chapter);
            third[{chapter, attempt}] =
                Outcome(Get(otherSeed.Port(), demo::ChapterHref(chapter)), chapter);
        }
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, third);
    for (const char* kind : {"reset", "truncated", "error", "missing", "whole"}) {
        EXPECT_GT(kinds[kind], 0) << kind;
    }
    const int faultsServed = kChapters * kAttempts - kinds["whole"];
    EXPECT_EQ(Get(roundRobin.Port(), "/stats").body,
              "requests 49 chapters 48 faults " + std::to_string(faultsServed) + "\n");
}

TEST(DemoSiteTest, SigtermEndsTheSiteWhileAnAnswerIsStalled) {
    DemoSiteProcess site(NC_DEMO_SITE_PATH, {"--stall-percent", "100", "--stall-ms", "600000"});
    ASSERT_TRUE(site.IsServing());
    loopback::Socket stalled = loopback::ConnectToLoopback(site.Port());
    ASSERT_TRUE(stalled.SendAll("GET /Book/0/618/1.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    // The stalled request has arrived once the site counts it.
    bool arrived = false;
    for (int look = 0; look < 500 && !arrived; ++look) {
        arrived = Get(site.Port(), "/stats").body.find(" faults 1\n") != std::string::npos;
        if (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(arrived);
    site.Process().Signal(SIGTERM);
    EXPECT_EQ(site.Process().WaitForExit(kExitLimit), 0);
}

}  // namespace
