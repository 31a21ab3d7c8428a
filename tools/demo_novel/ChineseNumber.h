#pragma once

#include <string>

namespace demo {

// A number written in Chinese numerals as a chapter heading writes it, in GBK: 1 "一", 10 "十",
// 15 "十五", 120 "一百二十", 105 "一百零五", 20001 "二万零一". Numbers from 1 to 99,999,999;
// anything else is written in ASCII digits.
std::string ChineseNumber(int number);

}  // namespace demo
