#include "win32/MessagePoster.h"

#include <stdexcept>
#include <utility>

#include "text/WindowsErrorText.h"

namespace ics307 {
namespace {

const wchar_t* const kClassName = L"ics307.MessagePoster";
constexpr UINT kRunPosted = WM_APP + 1;

}  // namespace

MessagePoster::MessagePoster() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &MessagePoster::WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);  // fails harmlessly for the second poster
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (window_ == nullptr) {
    throw std::runtime_error("cannot make a message window: " + WindowsErrorText(GetLastError()));
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  const std::lock_guard lock(queue_->mutex);
  queue_->window = window_;
}

// A Post racing with this either queued its work before (dropped here) or
// finds no window.
MessagePoster::~MessagePoster() {
  std::deque<std::function<void()>> dropped;  // let go of outside the lock
  {
    const std::lock_guard lock(queue_->mutex);
    queue_->window = nullptr;
    dropped.swap(queue_->work);
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void MessagePoster::Post(std::function<void()> work) {
  const std::lock_guard lock(queue_->mutex);
  if (queue_->window == nullptr) return;
  queue_->work.push_back(std::move(work));
  // One wake-up per batch: the first work in an empty queue asks for it.
  if (queue_->work.size() == 1) PostMessageW(queue_->window, kRunPosted, 0, 0);
}

void MessagePoster::RunPosted() {
  std::deque<std::function<void()>> batch;
  {
    const std::lock_guard lock(queue_->mutex);
    batch.swap(queue_->work);
  }
  for (std::function<void()>& work : batch) work();
}

LRESULT CALLBACK MessagePoster::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == kRunPosted) {
    if (auto* poster = reinterpret_cast<MessagePoster*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      poster->RunPosted();
    }
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace ics307
