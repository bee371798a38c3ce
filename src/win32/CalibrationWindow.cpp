#include "win32/CalibrationWindow.h"

#include <stdexcept>
#include <utility>

#include "gui/CalibrationTexts.h"
#include "text/WindowsErrorText.h"
#include "win32/DialogLayout.h"
#include "win32/WindowOwner.h"

namespace ics307 {
namespace {

const wchar_t* const kClassName = L"ics307.CalibrationDialog";
constexpr int kResetButton = 3;

// Pixels at 96 DPI: wide enough for the explanations to wrap into a few lines.
constexpr int kClientWidth = 380;
constexpr int kMargin = 11;
constexpr int kGap = 7;
constexpr int kRowHeight = 23;
constexpr int kButtonHeight = 25;
constexpr int kButtonPadding = 24;

std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }

}  // namespace

CalibrationWindow::CalibrationWindow(HWND owner, const CalibrationOffer& offer, UINT dpi, HFONT font,
                                     Enter enter, Reset reset, Closed closed)
    : owner_(owner), dpi_(dpi), font_(font), enter_(std::move(enter)), reset_(std::move(reset)),
      closed_(std::move(closed)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &CalibrationWindow::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);  // fails harmlessly the second time
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName,
                            Wide(CalibrationTitleText()).c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, 100, 100, owner, nullptr, instance, this);
  if (window_ == nullptr) {
    throw std::runtime_error("cannot open the calibration: " + WindowsErrorText(GetLastError()));
  }
  auto make = [&](const wchar_t* kind, const std::string& text, DWORD style, int id, DWORD exStyle = 0) {
    const HWND control = CreateWindowExW(exStyle, kind, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                         0, 0, 0, 0, window_,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                         nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  intro_ = make(L"STATIC", offer.intro, SS_LEFT | SS_NOPREFIX, 0);
  label_ = make(L"STATIC", CalibrationMeasuredLabelText(), SS_LEFT | SS_NOPREFIX, 0);
  measured_ = make(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
  error_ = make(L"STATIC", "", SS_LEFT | SS_NOPREFIX, 0);
  accept_ = make(L"BUTTON", CalibrationAcceptText(), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  resetButton_ = make(L"BUTTON", CalibrationResetText(), WS_TABSTOP | BS_PUSHBUTTON, kResetButton);
  cancel_ = make(L"BUTTON", CalibrationCancelText(), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
  EnableWindow(measured_, offer.canMeasure);
  EnableWindow(accept_, offer.canMeasure);
  EnableWindow(resetButton_, offer.canReset);
  Layout();

  // Over the middle of the owner.
  RECT ownerRect{};
  RECT own{};
  GetWindowRect(owner_, &ownerRect);
  GetWindowRect(window_, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  SetWindowPos(window_, nullptr, ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2,
               ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  EnableWindow(owner_, FALSE);
  ShowWindow(window_, SW_SHOW);
  focus_ = offer.canMeasure ? measured_ : cancel_;
  SetFocus(focus_);
}

CalibrationWindow::~CalibrationWindow() {
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    EnableWindow(owner_, TRUE);
    DestroyWindow(window_);
  }
}

int CalibrationWindow::Scaled(int pixelsAt96) const {
  return MulDiv(pixelsAt96, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

// The height the control's text needs, wrapped at `width`.
int CalibrationWindow::TextHeight(HWND control, int width) const {
  const int length = GetWindowTextLengthW(control);
  if (length == 0) return 0;
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
  RECT rect{0, 0, width, 0};
  HDC dc = GetDC(control);
  const HGDIOBJ before = SelectObject(dc, font_);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  SelectObject(dc, before);
  ReleaseDC(control, dc);
  return rect.bottom - rect.top;
}

// Top to bottom: the explanation, the reading, the error (when there is
// one), the buttons on the right; the dialog grows to hold it all.
void CalibrationWindow::Layout() {
  const int width = Scaled(kClientWidth);
  const int margin = Scaled(kMargin);
  const int gap = Scaled(kGap);
  const int inner = width - 2 * margin;
  int y = margin;
  const int introHeight = TextHeight(intro_, inner);
  MoveWindow(intro_, margin, y, inner, introHeight, TRUE);
  y += introHeight + gap;

  HDC dc = GetDC(label_);
  const HGDIOBJ before = SelectObject(dc, font_);
  auto textWidth = [&](HWND control) {
    wchar_t text[128] = {};
    const int length = GetWindowTextW(control, text, 128);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    return static_cast<int>(size.cx);
  };
  const int labelWidth = textWidth(label_) + gap;
  int buttonWidths[3] = {textWidth(accept_), textWidth(resetButton_), textWidth(cancel_)};
  SelectObject(dc, before);
  ReleaseDC(label_, dc);

  const int row = Scaled(kRowHeight);
  MoveWindow(label_, margin, y + Scaled(4), labelWidth, row - Scaled(4), TRUE);
  MoveWindow(measured_, margin + labelWidth, y, inner - labelWidth, row, TRUE);
  y += row + gap;
  const int errorHeight = TextHeight(error_, inner);
  MoveWindow(error_, margin, y, inner, errorHeight, TRUE);
  if (errorHeight > 0) y += errorHeight + gap;

  const int padding = Scaled(kButtonPadding);
  PlaceButtonRow({{accept_, buttonWidths[0] + padding},
                  {resetButton_, buttonWidths[1] + padding},
                  {cancel_, buttonWidths[2] + padding}},
                 width - margin, y, Scaled(kButtonHeight), gap);
  y += Scaled(kButtonHeight) + margin;

  FitWindowToClient(window_, width, y, dpi_);
}

bool CalibrationWindow::PreTranslate(MSG& message) {
  return window_ != nullptr && IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT CALLBACK CalibrationWindow::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* dialog = WindowOwner<CalibrationWindow>(window, message, l);
  if (dialog == nullptr || dialog->window_ == nullptr) return DefWindowProcW(window, message, w, l);
  return dialog->Handle(message, w, l);
}

LRESULT CalibrationWindow::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(w) != BN_CLICKED && HIWORD(w) != 0) break;
      switch (LOWORD(w)) {
        case IDOK:
          if (IsWindowEnabled(accept_)) Calibrate();
          return 0;
        case kResetButton:
          reset_();
          Close();
          return 0;
        case IDCANCEL:
          Close();
          return 0;
        default:
          break;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(l) == error_) {
        const auto dc = reinterpret_cast<HDC>(w);
        SetTextColor(dc, RGB(0xb0, 0x00, 0x00));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it, the reading at first.
      if (LOWORD(w) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
      } else if (focus_ != nullptr) {
        SetFocus(focus_);
      }
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

// The panel throws nothing; what it cannot take is explained here.
void CalibrationWindow::Calibrate() {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(measured_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(measured_, text.data(), static_cast<int>(text.size()))));
  if (const auto refusal = enter_(Utf8FromWide(text))) {
    SetWindowTextW(error_, Wide(*refusal).c_str());
    Layout();
    return;
  }
  Close();
}

// The owner is enabled before this goes, so that it gets the activation back.
void CalibrationWindow::Close() {
  if (done_) return;
  done_ = true;
  EnableWindow(owner_, TRUE);
  ShowWindow(window_, SW_HIDE);
  closed_();
}

}  // namespace ics307
