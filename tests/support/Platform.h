#pragma once

#include <string>

// Where the tests run (for the few rows that adapt to a difference of Wine from Windows), and
// the environment they set.
namespace loopback {

// True when this test program runs under Wine (a Windows build on Linux), false elsewhere.
bool RunsUnderWine();

// The process environment, as the system's own calls see it.
void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);

}  // namespace loopback
