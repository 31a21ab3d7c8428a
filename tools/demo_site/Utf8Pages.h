#pragma once

#include <string>

// A GBK demo page as a site that serves UTF-8 sends it: the text converted and the page's meta
// tag labelled "utf-8". The demo novel holds only characters GBK and UTF-8 share, so the program
// merges the same novel from either.
std::string Utf8Page(const std::string& gbkPage);
