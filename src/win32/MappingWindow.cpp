#include "win32/MappingWindow.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "gui/MappingTexts.h"
#include "text/WindowsErrorText.h"
#include "win32/DialogLayout.h"
#include "win32/WindowOwner.h"

namespace ics307 {
namespace {

const wchar_t* const kClassName = L"ics307.MappingDialog";
constexpr int kCheckButton = 3;

// Pixels at 96 DPI: wide enough for the rule and the refusals to wrap into a few lines.
constexpr int kClientWidth = 420;
constexpr int kMargin = 11;
constexpr int kGap = 7;
constexpr int kRowHeight = 23;
constexpr int kButtonHeight = 25;
constexpr int kButtonPadding = 24;

std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }

}  // namespace

MappingWindow::MappingWindow(HWND owner, const MappingOffer& offer, UINT dpi, HFONT font,
                             Check check, Enter enter, Closed closed)
    : owner_(owner), dpi_(dpi), font_(font), check_(std::move(check)), enter_(std::move(enter)),
      closed_(std::move(closed)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &MappingWindow::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);  // fails harmlessly the second time
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName,
                            Wide(MappingTitleText()).c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, 100, 100, owner, nullptr, instance, this);
  if (window_ == nullptr) {
    throw std::runtime_error("cannot open the mapping dialog: " + WindowsErrorText(GetLastError()));
  }
  auto make = [&](const wchar_t* kind, const std::string& text, DWORD style, int id, DWORD exStyle = 0) {
    const HWND control = CreateWindowExW(exStyle, kind, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                         0, 0, 0, 0, window_,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                         nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  // Made in the order of the focus cycle; each label's "&" letter moves the
  // focus to the field made after it.
  intro_ = make(L"STATIC", offer.intro, SS_LEFT | SS_NOPREFIX, 0);
  offsetLabel_ = make(L"STATIC", "&" + MappingOffsetLabelText(), SS_LEFT, 0);
  offset_ = make(L"EDIT", offer.offsetText, WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
  multiplierLabel_ = make(L"STATIC", "&" + MappingMultiplierLabelText(), SS_LEFT, 0);
  multiplier_ = make(L"EDIT", offer.multiplierText, WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
  message_ = make(L"STATIC", "", SS_LEFT | SS_NOPREFIX, 0);
  accept_ = make(L"BUTTON", MappingAcceptText(), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  checkButton_ = make(L"BUTTON", MappingCheckText(), WS_TABSTOP | BS_PUSHBUTTON, kCheckButton);
  cancel_ = make(L"BUTTON", MappingCancelText(), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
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
  focus_ = offset_;
  SetFocus(focus_);
  SendMessageW(offset_, EM_SETSEL, 0, -1);
}

MappingWindow::~MappingWindow() {
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    EnableWindow(owner_, TRUE);
    DestroyWindow(window_);
  }
}

int MappingWindow::Scaled(int pixelsAt96) const {
  return MulDiv(pixelsAt96, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

std::string MappingWindow::Text(HWND control) const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

// The height the control's text needs, wrapped at `width`.
int MappingWindow::TextHeight(HWND control, int width) const {
  const std::wstring text = Wide(Text(control));
  if (text.empty()) return 0;
  RECT rect{0, 0, width, 0};
  HDC dc = GetDC(control);
  const HGDIOBJ before = SelectObject(dc, font_);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  SelectObject(dc, before);
  ReleaseDC(control, dc);
  return rect.bottom - rect.top;
}

int MappingWindow::TextWidth(HWND control) const {
  const std::wstring text = Wide(Text(control));
  HDC dc = GetDC(control);
  const HGDIOBJ before = SelectObject(dc, font_);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, before);
  ReleaseDC(control, dc);
  return size.cx;
}

// Top to bottom: the rule, the two fields, the message (when there is
// one), the buttons on the right; the dialog grows to hold it all.
void MappingWindow::Layout() {
  const int width = Scaled(kClientWidth);
  const int margin = Scaled(kMargin);
  const int gap = Scaled(kGap);
  const int inner = width - 2 * margin;
  int y = margin;
  const int introHeight = TextHeight(intro_, inner);
  MoveWindow(intro_, margin, y, inner, introHeight, TRUE);
  y += introHeight + gap;

  const int labelWidth = std::max(TextWidth(offsetLabel_), TextWidth(multiplierLabel_)) + gap;
  const int row = Scaled(kRowHeight);
  const HWND rows[2][2] = {{offsetLabel_, offset_}, {multiplierLabel_, multiplier_}};
  for (const auto& r : rows) {
    MoveWindow(r[0], margin, y + Scaled(4), labelWidth, row - Scaled(4), TRUE);
    MoveWindow(r[1], margin + labelWidth, y, inner - labelWidth, row, TRUE);
    y += row + gap;
  }
  const int messageHeight = TextHeight(message_, inner);
  MoveWindow(message_, margin, y, inner, messageHeight, TRUE);
  if (messageHeight > 0) y += messageHeight + gap;

  const int padding = Scaled(kButtonPadding);
  PlaceButtonRow({{accept_, TextWidth(accept_) + padding},
                  {checkButton_, TextWidth(checkButton_) + padding},
                  {cancel_, TextWidth(cancel_) + padding}},
                 width - margin, y, Scaled(kButtonHeight), gap);
  y += Scaled(kButtonHeight) + margin;

  FitWindowToClient(window_, width, y, dpi_);
}

bool MappingWindow::PreTranslate(MSG& message) {
  return window_ != nullptr && IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT CALLBACK MappingWindow::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* dialog = WindowOwner<MappingWindow>(window, message, l);
  if (dialog == nullptr || dialog->window_ == nullptr) return DefWindowProcW(window, message, w, l);
  return dialog->Handle(message, w, l);
}

LRESULT MappingWindow::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(w) != BN_CLICKED && HIWORD(w) != 0) break;
      switch (LOWORD(w)) {
        case IDOK:
          Take();
          return 0;
        case kCheckButton:
          CheckEntry();
          return 0;
        case IDCANCEL:
          Close();
          return 0;
        default:
          break;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(l) == message_ && refused_) {
        const auto dc = reinterpret_cast<HDC>(w);
        SetTextColor(dc, RGB(0xb0, 0x00, 0x00));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it, the offset at first.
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

void MappingWindow::CheckEntry() {
  const MappingEntry entry = check_(Text(offset_), Text(multiplier_));
  ShowMessage(entry.message, !entry.mapping);
}

// The panel throws nothing; what it cannot take is explained here.
void MappingWindow::Take() {
  if (const auto refusal = enter_(Text(offset_), Text(multiplier_))) {
    ShowMessage(*refusal, true);
    return;
  }
  Close();
}

void MappingWindow::ShowMessage(const std::string& text, bool refused) {
  refused_ = refused;
  SetWindowTextW(message_, Wide(text).c_str());
  Layout();
  InvalidateRect(message_, nullptr, TRUE);
}

// The owner is enabled before this goes, so that it gets the activation back.
void MappingWindow::Close() {
  if (done_) return;
  done_ = true;
  EnableWindow(owner_, TRUE);
  ShowWindow(window_, SW_HIDE);
  closed_();
}

}  // namespace ics307
