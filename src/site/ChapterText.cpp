#include "site/ChapterText.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <utility>
#include <vector>

#include "site/ChapterList.h"
#include "site/ClutterLines.h"
#include "site/HtmlDocument.h"
#include "site/HtmlNodes.h"
#include "site/PageWords.h"
#include "text/Utf8.h"
#include "text/Utf8PageText.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A chapter has at most this many parts; a part number beyond it is no part.
constexpr long kMostParts = 50;
// The reader goes down into a child block that holds at least this share of the running text.
constexpr double kShareToDescend = 0.85;

bool IsAsciiWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool IsWideCharacter(char32_t c) {
    return c >= 0x2E80 && c <= 0xFFEF;
}

bool IsHeading(const GumboNode* node) {
    const GumboTag tag = TagOf(node);
    return tag == GUMBO_TAG_H1 || tag == GUMBO_TAG_H2;
}

// Elements that start and end lines; a paragraph stands apart by a blank line as well.
bool IsBlock(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_ADDRESS:
        case GUMBO_TAG_ARTICLE:
        case GUMBO_TAG_ASIDE:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_CENTER:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_DETAILS:
        case GUMBO_TAG_DIALOG:
        case GUMBO_TAG_DIR:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_FIGCAPTION:
        case GUMBO_TAG_FIGURE:
        case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_FORM:
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
        case GUMBO_TAG_HEADER:
        case GUMBO_TAG_HR:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_MAIN:
        case GUMBO_TAG_MENU:
        case GUMBO_TAG_NAV:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_P:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_SECTION:
        case GUMBO_TAG_SUMMARY:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_UL:
        case GUMBO_TAG_BODY:
            return true;
        default:
            return false;
    }
}

// Blocks the reader may go down into: containers, never a paragraph of the text itself.
bool IsContainer(GumboTag tag) {
    return IsBlock(tag) && tag != GUMBO_TAG_P && tag != GUMBO_TAG_PRE &&
           tag != GUMBO_TAG_BLOCKQUOTE && tag != GUMBO_TAG_LI && tag != GUMBO_TAG_DT &&
           tag != GUMBO_TAG_HR && tag != GUMBO_TAG_CAPTION;
}

bool IsFrame(const GumboNode* node) {
    const GumboTag tag = TagOf(node);
    return tag == GUMBO_TAG_NAV || tag == GUMBO_TAG_HEADER || tag == GUMBO_TAG_FOOTER ||
           tag == GUMBO_TAG_ASIDE || IsFrameWord(IdAndClassOf(node));
}

// Elements a reader does not see: those of IsUnseenElement, a few more whose content is no text
// of the page, and any element the page hides by its style or the hidden attribute (sites hide
// copy-protection text so).
bool IsHidden(const GumboNode* node) {
    if (IsUnseenElement(node)) return true;
    switch (TagOf(node)) {
        case GUMBO_TAG_HEAD:
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_NOFRAMES:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_BUTTON:
        case GUMBO_TAG_SVG:
        case GUMBO_TAG_MATH:
        case GUMBO_TAG_AUDIO:
        case GUMBO_TAG_VIDEO:
        case GUMBO_TAG_CANVAS:
            return true;
        default:
            break;
    }
    if (HasAttribute(node, "hidden")) return true;
    const std::string_view style = AttributeOf(node, "style");
    if (style.empty()) return false;
    std::string compact;
    for (char c : style) {
        if (!IsAsciiWhiteSpace(c)) compact.push_back(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return compact.find("display:none") != std::string::npos ||
           compact.find("visibility:hidden") != std::string::npos;
}

// Characters a reader sees in a text: UTF-8 sequences but for ASCII white space, U+00A0 and
// U+3000.
std::size_t VisibleCharacters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80 || IsAsciiWhiteSpace(text[i])) continue;
        if (text.substr(i).starts_with("\xC2\xA0") || text.substr(i).starts_with("\xE3\x80\x80"))
            continue;
        ++count;
    }
    return count;
}

// How much running text and how much link text an element holds: its own text and that of its
// descendants, unseen elements, the page's frame and headings not counted.
struct TextAmount {
    std::size_t running = 0;
    std::size_t links = 0;
};

class TextAmounts {
  public:
    explicit TextAmounts(const GumboNode* root) {
        struct Step {
            const GumboNode* node;
            int owner;  // the index of the element the node's text counts for
            bool inLink;
        };
        std::vector<Step> stack{{root, -1, false}};
        while (!stack.empty()) {
            const Step step = stack.back();
            stack.pop_back();
            const GumboNode* node = step.node;
            if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
                if (step.owner < 0) continue;
                const std::size_t count = VisibleCharacters(node->v.text.text);
                (step.inLink ? amounts_[step.owner].links : amounts_[step.owner].running) += count;
                continue;
            }
            if (!IsElement(node) || IsHidden(node)) continue;
            if (step.owner >= 0 && (IsFrame(node) || IsHeading(node))) continue;
            const int index = static_cast<int>(amounts_.size());
            index_.emplace(node, index);
            amounts_.push_back({});
            parents_.push_back(step.owner);
            const bool inLink = step.inLink || IsElement(node, GUMBO_TAG_A);
            for (const GumboNode* child : ChildrenOf(node)) stack.push_back({child, index, inLink});
        }
        // Children come after their parent: adding in reverse order sums each subtree.
        for (std::size_t i = amounts_.size(); i-- > 1;) {
            const int parent = parents_[i];
            if (parent < 0) continue;
            amounts_[parent].running += amounts_[i].running;
            amounts_[parent].links += amounts_[i].links;
        }
    }

    TextAmount Of(const GumboNode* node) const {
        const auto found = index_.find(node);
        return found == index_.end() ? TextAmount{} : amounts_[found->second];
    }

  private:
    std::unordered_map<const GumboNode*, int> index_;
    std::vector<TextAmount> amounts_;
    std::vector<int> parents_;
};

const GumboNode* FindElementWithId(const GumboNode* root, std::string_view id) {
    for (const GumboNode* element : SeenElements(root)) {
        if (AttributeOf(element, "id") == id) return element;
    }
    return nullptr;
}

// The block that holds the chapter's text (see the header).
const GumboNode* FindTextBlock(const HtmlDocument& page, const TextAmounts& amounts) {
    const GumboNode* block = page.Body();
    if (const GumboNode* content = FindElementWithId(page.Body(), "content");
        content != nullptr && amounts.Of(content).running > 0) {
        block = content;
    }
    while (block != nullptr) {
        const std::size_t running = amounts.Of(block).running;
        const GumboNode* richest = nullptr;
        std::size_t most = 0;
        for (const GumboNode* child : ChildrenOf(block)) {
            if (!IsContainer(TagOf(child))) continue;
            const std::size_t childRunning = amounts.Of(child).running;
            if (childRunning > most) {
                most = childRunning;
                richest = child;
            }
        }
        if (richest == nullptr || static_cast<double>(most) < kShareToDescend * running) break;
        block = richest;
    }
    return block;
}

// Lines as a browser lays text out (see the header), built from the block's nodes in order.
class LineWriter {
  public:
    // A run of text from the page, entities already decoded.
    void Text(std::string_view text, bool preformatted) {
        while (!text.empty()) {
            if (const std::size_t skipped = EscapedTag(text); skipped > 0) {
                text.remove_prefix(skipped);
                continue;
            }
            const char first = text.front();
            if (IsAsciiWhiteSpace(first)) {
                text.remove_prefix(1);
                if (preformatted) {
                    if (first == '\n') LineBreak();
                    if (first == ' ' || first == '\t') Visible(" ", U' ');
                } else if (!line_.empty()) {
                    pendingSpace_ = true;
                    spaceHadLineFeed_ = spaceHadLineFeed_ || first == '\n' || first == '\r';
                }
                continue;
            }
            const Utf8Character character = ReadUtf8Character(text);
            const std::string_view bytes = text.substr(0, character.length);
            text.remove_prefix(character.length);
            const char32_t c = character.decoded.value_or(0xFFFD);
            if (c == 0xA0 || c == 0x2002) {
                Visible(" ", c);
            } else if (c == 0x2003) {
                Visible("\xE3\x80\x80", c);
            } else {
                Visible(bytes, c);
            }
        }
    }

    // <br>: ends the line; on an empty line it makes a blank one.
    void LineBreak() {
        ResolveBreaks();
        EndLine();
    }

    // The start or end of a block: the line ends unless it is empty; a paragraph asks for a
    // blank line between it and what stands around it.
    void BlockEdge(bool paragraph) { wantedBreak_ = std::max(wantedBreak_, paragraph ? 2 : 1); }

    // The lines, blank ones at either end left out.
    std::vector<std::string> Lines() && {
        if (!OnlySpaces(line_)) EndLine();
        while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
        const auto firstText =
            std::ranges::find_if(lines_, [](const std::string& line) { return !line.empty(); });
        lines_.erase(lines_.begin(), firstText);
        return std::move(lines_);
    }

  private:
    static bool OnlySpaces(std::string_view line) {
        return std::ranges::all_of(line, [](char c) { return c == ' '; });
    }

    // A paragraph or line-break tag that the site escaped, so that the page shows it as text
    // ("&lt;/p&gt;"): read as the tag it stands for. Gives how many bytes it covers, or 0.
    std::size_t EscapedTag(std::string_view text) {
        if (text.front() != '<') return 0;
        static constexpr std::pair<std::string_view, bool> kTags[] = {
            {"</p>", true}, {"<p>", true}, {"<br />", false}, {"<br/>", false}, {"<br>", false}};
        for (const auto& [tag, paragraph] : kTags) {
            if (text.size() < tag.size()) continue;
            const bool same = std::ranges::equal(
                text.substr(0, tag.size()), tag,
                [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
            if (!same) continue;
            if (paragraph) {
                BlockEdge(true);
            } else {
                LineBreak();
            }
            return tag.size();
        }
        return 0;
    }

    void Visible(std::string_view bytes, char32_t c) {
        ResolveBreaks();
        if (pendingSpace_ && !(spaceHadLineFeed_ && IsWideCharacter(last_) && IsWideCharacter(c))) {
            line_.push_back(' ');
        }
        pendingSpace_ = false;
        spaceHadLineFeed_ = false;
        line_.append(bytes);
        last_ = c;
    }

    // Ends the line for a block edge met before this content; a line of spaces alone (an indent
    // whose text a block took onto a line of its own) goes.
    void ResolveBreaks() {
        if (wantedBreak_ == 0) return;
        if (OnlySpaces(line_)) {
            line_.clear();
        } else {
            EndLine();
        }
        if (wantedBreak_ == 2 && !lines_.empty() && !lines_.back().empty()) lines_.emplace_back();
        wantedBreak_ = 0;
    }

    void EndLine() {
        while (!line_.empty() && line_.back() == ' ') line_.pop_back();
        lines_.push_back(std::move(line_));
        line_.clear();
        pendingSpace_ = false;
        spaceHadLineFeed_ = false;
        last_ = 0;
    }

    std::vector<std::string> lines_;
    std::string line_;
    bool pendingSpace_ = false;
    bool spaceHadLineFeed_ = false;
    char32_t last_ = 0;
    int wantedBreak_ = 0;  // 0 none, 1 a line end, 2 a blank line
};

// Whether an element inside the text block is none of the chapter's text: the heading, the
// page's frame, the navigation bar's links, a block made mostly of links, a table beside the text.
bool IsBesideText(const GumboNode* node, const TextAmounts& amounts, std::size_t blockRunning) {
    if (IsHeading(node) || IsFrame(node)) return true;
    const GumboTag tag = TagOf(node);
    if (tag == GUMBO_TAG_A) {
        return KindOfChapterBarText(CollapsedText(node)) != ChapterBarKind::None;
    }
    if (!IsBlock(tag)) return false;
    const TextAmount amount = amounts.Of(node);
    if (amount.links > 0 && amount.links >= amount.running) return true;
    return tag == GUMBO_TAG_TABLE && amount.running * 2 < blockRunning;
}

std::vector<std::string> BlockLines(const GumboNode* block, const TextAmounts& amounts) {
    LineWriter writer;
    const std::size_t blockRunning = amounts.Of(block).running;
    struct Step {
        const GumboNode* node;
        bool leaving;
    };
    std::vector<Step> stack{{block, false}};
    int preformatted = 0;
    while (!stack.empty()) {
        const auto [node, leaving] = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            writer.Text(node->v.text.text, preformatted > 0);
            continue;
        }
        if (!IsElement(node)) continue;
        const GumboTag tag = TagOf(node);
        if (leaving) {
            if (tag == GUMBO_TAG_PRE) --preformatted;
            writer.BlockEdge(tag == GUMBO_TAG_P);
            continue;
        }
        if (IsHidden(node) || (node != block && IsBesideText(node, amounts, blockRunning))) {
            continue;
        }
        if (tag == GUMBO_TAG_BR) {
            writer.LineBreak();
            continue;
        }
        if (IsBlock(tag)) {
            writer.BlockEdge(tag == GUMBO_TAG_P);
            stack.push_back({node, true});
        }
        if (tag == GUMBO_TAG_PRE) ++preformatted;
        const auto children = ChildrenOf(node);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, false});
    }
    return std::move(writer).Lines();
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty() || &line != &lines.front()) text.append(kLineEnd);
        text.append(line);
    }
    return text;
}

// The lines without the site's clutter: each clutter line goes with one blank line beside it, so
// that no gap is left wider than the text had.
std::vector<std::string> WithoutClutter(std::vector<std::string> lines, int& leftOut) {
    std::vector<std::string> kept;
    kept.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!IsClutterLine(lines[i])) {
            kept.push_back(std::move(lines[i]));
            continue;
        }
        ++leftOut;
        if (!kept.empty() && kept.back().empty() && i + 1 < lines.size() && lines[i + 1].empty()) {
            ++i;
        }
    }
    while (!kept.empty() && kept.back().empty()) kept.pop_back();
    const auto firstText =
        std::ranges::find_if(kept, [](const std::string& line) { return !line.empty(); });
    kept.erase(kept.begin(), firstText);
    return kept;
}

// An address cut into the parts its last segment's shape is judged by.
struct AddressShape {
    std::string_view folder;  // the path up to its last "/", when the address names one
    std::string_view stem;    // the last segment up to its extension
    std::string_view extension;
    std::string_view query;
};

AddressShape ShapeOf(std::string_view address) {
    address = address.substr(0, address.find('#'));
    AddressShape shape;
    if (const std::size_t mark = address.find('?'); mark != std::string_view::npos) {
        shape.query = address.substr(mark + 1);
        address = address.substr(0, mark);
    }
    if (const std::size_t scheme = address.find("//"); scheme != std::string_view::npos) {
        const std::size_t path = address.find('/', scheme + 2);
        address = path == std::string_view::npos ? std::string_view{} : address.substr(path);
    }
    const std::size_t slash = address.rfind('/');
    if (slash != std::string_view::npos) {
        shape.folder = address.substr(0, slash + 1);
        address = address.substr(slash + 1);
    }
    const std::size_t dot = address.rfind('.');
    shape.stem = address.substr(0, dot);
    if (dot != std::string_view::npos) shape.extension = address.substr(dot);
    return shape;
}

// A part number: 1 to kMostParts digits, nothing else; -1 otherwise.
long PartNumber(std::string_view digits) {
    long value = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < 1 ||
        value > kMostParts) {
        return -1;
    }
    return value;
}

bool IsPartSeparator(char c) {
    return c == '_' || c == '-';
}

// "8001" -> "8001_2", "8001_1_2".
bool AddsPartNumber(std::string_view page, std::string_view href) {
    if (!href.starts_with(page) || href.size() < page.size() + 2 ||
        !IsPartSeparator(href[page.size()])) {
        return false;
    }
    std::string_view rest = href.substr(page.size() + 1);
    const std::size_t second = rest.find_first_of("_-");
    if (second != std::string_view::npos) {
        if (PartNumber(rest.substr(0, second)) < 0) return false;
        rest = rest.substr(second + 1);
    }
    return PartNumber(rest) >= 2;
}

// "8001_2" -> "8001_3".
bool RaisesPartNumber(std::string_view page, std::string_view href) {
    const std::size_t cut = page.find_last_of("_-");
    if (cut == std::string_view::npos || cut + 1 >= page.size()) return false;
    const std::string_view prefix = page.substr(0, cut + 1);
    if (!href.starts_with(prefix)) return false;
    const long part = PartNumber(page.substr(cut + 1));
    return part > 0 && PartNumber(href.substr(prefix.size())) == part + 1;
}

// The value of a page-number parameter of a query ("page=2", "p=2"), or -1.
long QueryPageNumber(std::string_view query) {
    static constexpr std::string_view kNames[] = {"page", "p", "pn", "part", "pageno", "pg"};
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        if (std::ranges::find(kNames, pair.substr(0, equals)) != std::end(kNames)) {
            return PartNumber(pair.substr(equals + 1));
        }
    }
    return -1;
}

// Whether href leads to a further part of the chapter at pageAddress (see the header). A link
// reading "下一页" may also raise a part number the page already carries; "下一章" only where
// the page says it goes on.
bool IsFurtherPart(std::string_view pageAddress, std::string_view href, bool readsNextPage,
                   bool continues) {
    const AddressShape page = ShapeOf(pageAddress);
    const AddressShape link = ShapeOf(href);
    const bool namesFile = !link.stem.empty() || !link.extension.empty();
    if (!namesFile) {  // "?page=2": this page with another query
        return link.folder.empty() && QueryPageNumber(link.query) >= 2 &&
               QueryPageNumber(link.query) != QueryPageNumber(page.query);
    }
    if (link.extension != page.extension) return false;
    if (link.folder.starts_with('/') && link.folder != page.folder) return false;
    if (link.stem == page.stem) {
        const long part = QueryPageNumber(link.query);
        return part >= 2 && part != QueryPageNumber(page.query);
    }
    if (AddsPartNumber(page.stem, link.stem)) return true;
    return (readsNextPage || continues) && RaisesPartNumber(page.stem, link.stem);
}

std::string NextPartHref(const HtmlDocument& page, std::string_view pageAddress, bool continues) {
    if (pageAddress.empty()) return {};
    for (const PageLink& link : PageLinks(page)) {
        const bool readsNextPage = KindOfLinkText(link.text) == LinkKind::NextPage;
        if (!readsNextPage && KindOfChapterBarText(link.text) != ChapterBarKind::NextChapter) {
            continue;
        }
        if (IsFurtherPart(pageAddress, link.href, readsNextPage, continues)) return link.href;
    }
    return {};
}

std::vector<std::string> TextLines(const HtmlDocument& page) {
    if (page.Body() == nullptr) return {};
    const TextAmounts amounts(page.Body());
    const GumboNode* block = FindTextBlock(page, amounts);
    return block == nullptr ? std::vector<std::string>{} : BlockLines(block, amounts);
}

// The page's heading and title, where "(1/2)" marks a split chapter.
std::string HeadingAndTitle(const HtmlDocument& page) {
    std::string text;
    for (const GumboNode* element : SeenElements(page.Body())) {
        if (IsElement(element, GUMBO_TAG_H1)) {
            text = CollapsedText(element);
            break;
        }
    }
    if (const GumboNode* title = FirstChildElement(page.Head(), GUMBO_TAG_TITLE)) {
        text.append(" ");
        for (const GumboNode* child : ChildrenOf(title)) {
            if (child->type == GUMBO_NODE_TEXT) text.append(child->v.text.text);
        }
    }
    return text;
}

}  // namespace

std::string ChapterTextUtf8(std::string utf8) {
    const HtmlDocument page(std::move(utf8));
    return JoinLines(TextLines(page));
}

ChapterPage ReadChapterPage(std::string utf8, std::string_view pageAddress) {
    const HtmlDocument page(std::move(utf8));
    ChapterPage chapter;
    std::vector<std::string> lines = TextLines(page);
    chapter.continues = SaysChapterContinues(HeadingAndTitle(page)) ||
                        std::ranges::any_of(lines, [](const std::string& line) {
                            return SaysChapterContinues(line);
                        });
    const std::string text = JoinLines(WithoutClutter(std::move(lines), chapter.clutterLines));
    const std::string shown = text.empty() ? CollapsedText(page.Body()) : text;
    if (IsBusyMessage(shown)) {
        chapter.kind = ChapterPageKind::Busy;
        return chapter;
    }
    if (text.empty() || IsNotReadyMessage(shown)) return chapter;
    chapter.kind = ChapterPageKind::Chapter;
    Utf8PageText gbk = Utf8PageToGbk(text);
    chapter.text = std::move(gbk.gbk);
    chapter.references = static_cast<int>(gbk.references.size());
    chapter.nextPart = Utf8PageToGbk(NextPartHref(page, pageAddress, chapter.continues)).gbk;
    chapter.continues = chapter.continues || !chapter.nextPart.IsEmpty();
    return chapter;
}
