#include "Utf8Pages.h"

#include <iconv.h>

#include <memory>
#include <string_view>
#include <type_traits>

namespace {

struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};

}  // namespace

std::string Utf8Page(const std::string& gbkPage) {
    const iconv_t opened = iconv_open("UTF-8", "GBK");
    if (opened == reinterpret_cast<iconv_t>(-1)) return gbkPage;
    const std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser> converter(opened);
    std::string page(gbkPage.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(gbkPage.data());  // iconv does not write through it
    std::size_t inLeft = gbkPage.size();
    char* out = page.data();
    std::size_t outLeft = page.size();
    // Every GBK character takes at most three UTF-8 bytes for its two, so the output fits.
    iconv(converter.get(), &in, &inLeft, &out, &outLeft);
    page.resize(page.size() - outLeft);
    // The label as a http-equiv tag writes it or as a charset tag does.
    for (const std::string_view gbk : {"charset=gbk", "charset=\"gbk\""}) {
        const std::size_t label = page.find(gbk);
        if (label == std::string::npos) continue;
        page.replace(label, gbk.size(), "charset=utf-8");
        break;
    }
    return page;
}
