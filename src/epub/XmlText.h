#pragma once

#include <string>
#include <string_view>

// Text made safe as XML character data and attribute values (in double quotes).

// Appends utf8 to out with "&", "<", ">" and "\"" escaped and left out what XML cannot hold or a
// reader would misshow: control characters (U+0000-U+001F, U+007F-U+009F, line breaks and tabs
// included), U+FFFE, U+FFFF, surrogates and ill-formed UTF-8 sequences.
void AppendXmlText(std::string& out, std::string_view utf8);

// Whether AppendGbkXmlText keeps the line feeds of its input (as the one control character it
// keeps), for a caller that splits the text at them.
enum class LineBreaks { kDropped, kKept };

// Appends the GBK text as XML character data, as GbkToXmlText gives it, by table lookup.
void AppendGbkXmlText(std::string& out, std::string_view gbk,
                      LineBreaks lineBreaks = LineBreaks::kDropped);

// The GBK text as XML character data: converted to UTF-8 as the text layer converts (user-defined
// characters become private-use code points, what cannot be converted U+FFFD), then as
// AppendXmlText leaves it.
std::string GbkToXmlText(std::string_view gbk);

// The GBK bytes converted to UTF-8 as the text layer converts, NUL bytes included: they come out
// as U+0001, a control character like NUL, which AppendXmlText leaves out as well. Not escaped.
std::string GbkBytesToUtf8(std::string_view gbk);
