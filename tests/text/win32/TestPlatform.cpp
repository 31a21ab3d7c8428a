#include "../TestPlatform.h"

#include <windows.h>

#include <string>

namespace {

// This test program, started again but suspended before it runs any of its code: a process
// that lives until it is ended, and that never touches the tests' folders.
PROCESS_INFORMATION StartSuspendedCopy() {
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    std::wstring commandLine = L"\"" + self + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &process)) {
        return PROCESS_INFORMATION{};
    }
    CloseHandle(process.hThread);
    return process;
}

}  // namespace

struct LiveProcess::State {
    PROCESS_INFORMATION process{};
};

LiveProcess::LiveProcess() : state_(std::make_unique<State>()) {
    state_->process = StartSuspendedCopy();
}

LiveProcess::~LiveProcess() {
    if (!state_->process.hProcess) return;
    TerminateProcess(state_->process.hProcess, 0);
    WaitForSingleObject(state_->process.hProcess, INFINITE);
    CloseHandle(state_->process.hProcess);
}

long LiveProcess::Number() const {
    return static_cast<long>(state_->process.dwProcessId);
}

long EndedProcessNumber() {
    const PROCESS_INFORMATION process = StartSuspendedCopy();
    if (!process.hProcess) return 0;
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    return static_cast<long>(process.dwProcessId);
}

bool OpenFilesBlockReplacement() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");  // Wine's own export
}
