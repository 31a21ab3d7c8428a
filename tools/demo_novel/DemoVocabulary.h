#pragma once

#include <span>

// The small vocabulary the demo novel is written from: GBK phrases, fixed for good, so the
// novel's chapters are the same in every build and every run.
namespace demo {

std::span<const char* const> Actions();    // open a chapter name ("初入", "夜探", ...)
std::span<const char* const> Places();     // end a chapter name ("青石镇", ...)
std::span<const char* const> Sentences();  // make up the chapter text

}  // namespace demo
