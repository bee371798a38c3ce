/*
 * Builds the frame that each of the program's dialogs is made in: it registers the dialog's own
 * window class, creates a hidden popup owned by the main window, and routes its messages to
 * Handle. The dialog makes its controls with Add and places them with PlaceText, PlaceField and
 * PlaceButtonsAndFit, all at the dialog's DPI. Show then centres the popup, disables the owner and
 * sets the focus. Escape, IDCANCEL and the close box go to Close, which runs once and tells the
 * owner; every other command goes to the dialog's Command callback.
 */
#include "win32/ModalDialog.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include "text/WindowsErrorText.h"
#include "win32/DialogLayout.h"
#include "win32/WindowOwner.h"

namespace ics307 {
namespace {

// The text colour of the control given to ShowInRed, applied in Handle's WM_CTLCOLORSTATIC case.
const COLORREF kRefusalColour = RGB(0xb0, 0x00, 0x00);

// A window class of the frame's: each dialog has one of its own name.
void Register(const wchar_t* className, WNDPROC proc, HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The system-colour index plus one gives the button-face colour as the background brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);  // fails harmlessly the second time
}

}  // namespace

ModalDialog::ModalDialog(const Setup& setup, Command command, Closed closed)
    : owner_(setup.owner), dpi_(setup.dpi), font_(setup.font), clientWidthAt96_(setup.clientWidthAt96),
      command_(std::move(command)), closed_(std::move(closed)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The class is registered before CreateWindowExW names it below.
  Register(setup.className, &OwnedWindowProc<ModalDialog, &ModalDialog::Handle>, instance);
  // Sized by the dialog's layout, placed by Show.
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, setup.className,
                            WideFromUtf8(setup.title).c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, 100, 100, owner_, nullptr, instance, this);
  // The constructor throws, so the destructor never runs for a window that was not made.
  if (window_ == nullptr) {
    throw std::runtime_error("cannot open " + setup.what + ": " + WindowsErrorText(GetLastError()));
  }
}

ModalDialog::~ModalDialog() {
  if (window_ != nullptr) {
    // No message reaches this object once it is going.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    // The owner is enabled before the window is destroyed, as in Close; otherwise a dialog let go
    // of without Close would leave its owner disabled.
    EnableWindow(owner_, TRUE);
    DestroyWindow(window_);
  }
}

HWND ModalDialog::Add(const wchar_t* kind, const std::string& text, DWORD style, int id, DWORD exStyle) {
  const HWND control = CreateWindowExW(exStyle, kind, WideFromUtf8(text).c_str(),
                                       WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
  // FALSE: no redraw now, since the control has no size until a Place method moves it.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
}

void ModalDialog::Show(HWND focus) {
  CentreOverOwner();
  // Disabling the owner is what makes the dialog window-modal; Close and the destructor enable it
  // again.
  EnableWindow(owner_, FALSE);
  ShowWindow(window_, SW_SHOW);
  // Kept only now: the activation while showing leaves the focus alone.
  focus_.Keep(focus);
  SetFocus(focus);
}

void ModalDialog::CentreOverOwner() {
  RECT ownerRect{};
  RECT own{};
  GetWindowRect(owner_, &ownerRect);
  GetWindowRect(window_, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  // For example, an owner 800 wide at left 100 and a dialog 300 wide put the dialog at 100 + (800
  // - 300) / 2 = 350.
  SetWindowPos(window_, nullptr, ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2,
               ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}

// The owner is enabled before this goes, so that it gets the activation back.
void ModalDialog::Close() {
  // A second Close, such as a WM_CLOSE arriving after Escape, returns here, so closed_ is told
  // only once; the window is only hidden until the destructor destroys it.
  if (done_) return;
  done_ = true;
  EnableWindow(owner_, TRUE);
  ShowWindow(window_, SW_HIDE);
  closed_();
}

bool ModalDialog::PreTranslate(MSG& message) {
  // True means IsDialogMessageW handled the message, so the loop must not translate or dispatch it
  // again.
  return window_ != nullptr && IsDialogMessageW(window_, &message) != FALSE;
}

int ModalDialog::Scaled(int pixelsAt96) const {
  // MulDiv rounds the result: 11 pixels at 144 DPI is 11 * 144 / 96 = 16.5, which gives 17.
  return MulDiv(pixelsAt96, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

std::string ModalDialog::Text(HWND control) {
  // One more than the length leaves room for the terminator; the string is then cut to the count
  // actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

int ModalDialog::TextWidth(HWND control) const {
  return TextWidthIn(control, font_, WideFromUtf8(Text(control)));
}

int ModalDialog::PlaceText(HWND control, int y) const {
  const std::wstring text = WideFromUtf8(Text(control));
  // A control with no text gets no height, so it takes no room in the layout.
  const int height = text.empty() ? 0 : WrappedTextHeight(control, font_, text, Inner());
  MoveWindow(control, Margin(), y, Inner(), height, TRUE);
  return height;
}

int ModalDialog::PlaceField(HWND label, int labelWidth, HWND field, int y, int fieldRows) const {
  const int row = Scaled(kRowHeight);
  const int drop = Scaled(kLabelDrop);
  // At 96 DPI the label's top is y + 4 and its height 19, so it ends level with the row's bottom.
  MoveWindow(label, Margin(), y + drop, labelWidth, row - drop, TRUE);
  MoveWindow(field, Margin() + labelWidth, y, Inner() - labelWidth, row * fieldRows, TRUE);
  return row;
}

void ModalDialog::PlaceButtonsAndFit(std::initializer_list<HWND> buttons, int y) const {
  const int padding = Scaled(kButtonPadding);
  const int height = Scaled(kButtonHeight);
  int right = Width() - Margin();
  // From the right: the last button given ends at the margin.
  for (auto button = std::rbegin(buttons); button != std::rend(buttons); ++button) {
    // For example, at 96 DPI with a client width of 300, right starts at 289; a last button whose
    // text is 40 wide gets width 64 and is placed at 225.
    const int width = TextWidth(*button) + padding;
    right -= width;
    MoveWindow(*button, right, y, width, height, TRUE);
    right -= Gap();
  }
  // The client area ends a margin below the buttons' bottom edge.
  FitWindowToClient(window_, Width(), y + height + Margin(), dpi_);
}

LRESULT ModalDialog::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      if (Take(w)) return 0;
      break;
    case WM_CTLCOLORSTATIC:
      if (red_ != nullptr && reinterpret_cast<HWND>(l) == red_) {
        const auto dc = reinterpret_cast<HDC>(w);
        SetTextColor(dc, kRefusalColour);
        // Only the text is drawn; the returned button-face brush paints the background.
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it, the one Show gave it at first.
      focus_.Activate(window_, w);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

// A button clicked (BN_CLICKED) or a key's command (0: Enter, Escape).
bool ModalDialog::Take(WPARAM w) {
  if (HIWORD(w) != BN_CLICKED && HIWORD(w) != 0) return false;
  // IDCANCEL is handled here and never reaches command_, so every dialog closes the same way.
  if (LOWORD(w) == IDCANCEL) {
    Close();
    return true;
  }
  // Every other id, including IDOK from Enter, goes to the dialog; false lets Handle pass the
  // message on to DefWindowProcW.
  return command_(LOWORD(w));
}

}  // namespace ics307
