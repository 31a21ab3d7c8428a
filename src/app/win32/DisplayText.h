#pragma once

#include <string>
#include <string_view>

#include "text/Text.h"

// The display edge on Windows: GBK texts become UTF-16 where a control shows them, and what the
// user typed becomes GBK when the workflows read it. Both go through the text layer's code page
// 936 conversion, its user-defined areas included, as on Linux.
std::wstring DisplayString(const Text& gbk);
Text TextFromDisplay(std::wstring_view wide);
