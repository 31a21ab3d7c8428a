// Threads on Windows: CRT threads with a reserved stack of the size asked for, and the message
// wait of the window thread.
#include "concurrency/SystemThreads.h"

#include <process.h>
#include <windows.h>

#include <memory>
#include <utility>

namespace {

unsigned __stdcall RunThreadBody(void* argument) {
    const std::unique_ptr<std::function<void()>> body(
        static_cast<std::function<void()>*>(argument));
    (*body)();
    return 0;
}

}  // namespace

bool StartDetachedThread(std::int32_t stackSize, std::function<void()> body) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    const unsigned stack = stackSize > 0 ? static_cast<unsigned>(stackSize) : 0;
    const std::uintptr_t thread = _beginthreadex(nullptr, stack, RunThreadBody, owned.get(),
                                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == 0) {
        return false;
    }
    owned.release();  // the thread owns it now
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    return true;
}

void WaitForWindowMessages(std::chrono::nanoseconds longest) {
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(longest).count();
    const DWORD timeout = milliseconds <= 0 ? 0 : static_cast<DWORD>(milliseconds);
    // Wakes for any input or message that is new to the queue or already waiting in it.
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
