/*
 * Gives tests process numbers on Windows through SuspendedCopy, which starts this executable
 * again, suspended, and ends it when destroyed. LiveProcess keeps one alive for its own life,
 * while EndedProcessNumber lets a temporary copy end before returning its number.
 */
#include "../TestPlatform.h"

#include <windows.h>

#include <string>

#include "SuspendedCopy.h"

SuspendedCopy::SuspendedCopy(SECURITY_ATTRIBUTES* attributes) {
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    std::wstring commandLine = L"\"" + self + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(self.c_str(), commandLine.data(), attributes, nullptr, FALSE,
                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &process_)) {
        // Zeroed so Number gives 0 and the destructor, finding no process handle, does nothing.
        process_ = PROCESS_INFORMATION{};
        return;
    }
    // Only the process handle is kept, for ending and waiting on the copy.
    CloseHandle(process_.hThread);
}

SuspendedCopy::~SuspendedCopy() {
    if (!process_.hProcess) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hProcess);
}

struct LiveProcess::State {
    SuspendedCopy process;
};

LiveProcess::LiveProcess() : state_(std::make_unique<State>()) {}

LiveProcess::~LiveProcess() = default;

long LiveProcess::Number() const {
    return static_cast<long>(state_->process.Number());
}

long EndedProcessNumber() {
    return static_cast<long>(SuspendedCopy().Number());
}

bool OpenFilesBlockReplacement() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");  // Wine's own export
}
