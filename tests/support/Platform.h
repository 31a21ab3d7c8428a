#pragma once

// Where the tests run, for the few rows that adapt to a difference of Wine from Windows.
namespace loopback {

// True when this test program runs under Wine (a Windows build on Linux), false elsewhere.
bool RunsUnderWine();

}  // namespace loopback
