/*
 * Converts between GBK texts and Qt strings by way of UTF-8.
 */
#include "app/qt/DisplayText.h"

#include "text/GbkConversion.h"

QString DisplayString(const Text& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

Text TextFromDisplay(const QString& shown) {
    return Utf8ToGbk(shown.toStdString());
}
