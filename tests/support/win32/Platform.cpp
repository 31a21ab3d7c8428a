#include "support/Platform.h"

#include <windows.h>

#include <cstdlib>

namespace loopback {

// Wine's ntdll exports wine_get_version; Windows' does not.
bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// _putenv_s changes the C runtime's copy and the process environment alike; "" removes.
void SetEnvironment(const std::string& name, const std::string& value) {
    _putenv_s(name.c_str(), value.c_str());
}

void UnsetEnvironment(const std::string& name) {
    _putenv_s(name.c_str(), "");
}

}  // namespace loopback
