#include "app/win32/TaskbarButton.h"

namespace {

TBPFLAG StateFlag(ProgressState state) {
    switch (state) {
        case ProgressState::kNormal:
            return TBPF_NORMAL;
        case ProgressState::kPaused:
            return TBPF_PAUSED;
        case ProgressState::kError:
            return TBPF_ERROR;
        case ProgressState::kNone:
            break;
    }
    return TBPF_NOPROGRESS;
}

}  // namespace

TaskbarButton::TaskbarButton() {
    // The shell's object lives in a single-threaded apartment: the window thread's.
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    apartment_ = SUCCEEDED(joined);
}

TaskbarButton::~TaskbarButton() {
    object_.reset();
    if (apartment_) CoUninitialize();
}

UINT TaskbarButton::CreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

void TaskbarButton::Connect(HWND window, ITaskbarList3* given) {
    window_ = window;
    object_.reset();
    ITaskbarList3* object = given;
    if (object != nullptr) {
        object->AddRef();
    } else if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_ITaskbarList3, reinterpret_cast<void**>(&object)))) {
        return;
    }
    object_.reset(object);
    if (FAILED(object_->HrInit())) {
        object_.reset();
        return;
    }
    Apply();
}

void TaskbarButton::Show(const TaskbarProgress& progress) {
    if (progress == shown_) return;
    shown_ = progress;
    Apply();
}

void TaskbarButton::Apply() {
    if (!object_) return;
    // The value first: setting it turns a button without progress to the normal state, so the
    // state set after it is the one that stays.
    if (shown_.state != ProgressState::kNone) {
        object_->SetProgressValue(window_, static_cast<ULONGLONG>(shown_.done),
                                  static_cast<ULONGLONG>(shown_.total > 0 ? shown_.total : 1));
    }
    object_->SetProgressState(window_, StateFlag(shown_.state));
}
