#include "demo_novel/ChineseNumber.h"

namespace demo {

namespace {

// GBK digits 零 一 二 三 四 五 六 七 八 九, two bytes each.
constexpr char kDigits[] =
    "\xC1\xE3\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5";
// GBK units: 十 百 千 for the places of 10, 100 and 1000 within a group of four digits.
constexpr const char* kUnits[] = {"", "\xCA\xAE", "\xB0\xD9", "\xC7\xA7"};
// 万: ten thousand.
constexpr char kTenThousand[] = "\xCD\xF2";

std::string Digit(int digit) {
    return std::string(kDigits + 2 * digit, 2);
}

// 1 to 9999. A run of zeros inside the number is read as one 零; zeros at the end are silent.
// `leadingTen` writes 10-19 as "十..." (alone) instead of "一十..." (after a higher group).
std::string GroupOfFour(int number, bool leadingTen) {
    std::string text;
    bool pendingZero = false;
    for (int place = 3; place >= 0; --place) {
        int scale = 1;
        for (int i = 0; i < place; ++i) scale *= 10;
        const int digit = number / scale % 10;
        if (digit == 0) {
            pendingZero = !text.empty();
            continue;
        }
        if (pendingZero) text += Digit(0);
        pendingZero = false;
        if (!(digit == 1 && place == 1 && text.empty() && leadingTen)) text += Digit(digit);
        text += kUnits[place];
    }
    return text;
}

}  // namespace

std::string ChineseNumber(int number) {
    if (number < 1 || number > 99999999) return std::to_string(number);
    const int high = number / 10000;
    const int low = number % 10000;
    if (high == 0) return GroupOfFour(low, true);
    std::string text = GroupOfFour(high, true) + kTenThousand;
    if (low == 0) return text;
    if (low < 1000) text += Digit(0);
    return text + GroupOfFour(low, false);
}

}  // namespace demo
