#include "win32/NativeForm.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "link/LinePort.h"
#include "gui/MemoryTexts.h"
#include "gui/Panel.h"
#include "gui/MappingTexts.h"
#include "gui/ReadoutCells.h"
#include "gui/SliderWheel.h"
#include "gui/StatusTexts.h"
#include "text/WindowsErrorText.h"
#include "chip/RequestRange.h"
#include "win32/CalibrationWindow.h"
#include "win32/DialogLayout.h"
#include "win32/MemoryWindow.h"
#include "win32/MappingWindow.h"
#include "win32/WindowOwner.h"
#include "win32/MessagePoster.h"

namespace ics307 {
namespace {

const wchar_t* const kClassName = L"ics307.Form1";
const char* const kTitle = "ICS307-2 Programmierbarer Quarzgenerator";

// The client area and the controls in twips: 1440 to the inch, so 15 to a
// pixel at 96 DPI.
constexpr int kTwipsPerInch = 1440;
constexpr int kClientWidthTwips = 7125;
constexpr int kClientHeightTwips = 3645;

// The scroll bar's positions are whole kHz; the window converts between
// the two here and nowhere else.
constexpr int SliderPosition(KHz khz) { return khz.count(); }
KHz SliderKHz(int position) { return KHz(position); }
// The keys' steps, the wheel's too.
constexpr int kSmallStepKHz = SliderPosition(SliderWheel::kSmallStep);
constexpr int kLargeStepKHz = SliderPosition(SliderWheel::kLargeStep);

enum ControlId : int {
  kHScroll1 = 101,
  kText1,
  kText2,
  kText3,
  kCommand1,
  kText4,
  kCommand2,
  kLabel1,
  kLabel3,
  kLabel5,
  kLabel2,
  kStatusLine,
  kCalibrate = 201,
  kFineTuning,
  kRemote,
  kMapping,
  kStoreMemory,
  kDeleteMemory,
  // Entry i of the port submenu; the panel lists far fewer ports than fit.
  kPortEntry = 301,
  kPortEntryEnd = 1301,
  // Entry i of the memory submenu: at most 200 memories.
  kMemoryEntry = 1401,
  kMemoryEntryEnd = 1601,
};

constexpr UINT kQuitWhenIdle = WM_APP + 1;
constexpr UINT_PTR kSlowTimer = 1;
constexpr UINT_PTR kSettingsTimer = 2;
constexpr UINT_PTR kSliderSubclass = 1;
constexpr UINT_PTR kReadoutSubclass = 2;

struct Placement {
  int id;
  int left, top, width, height;  // twips
};

// In the order of the focus cycle, then the labels and the status band in
// the free band under the controls (they end at 2895 twips).
constexpr Placement kPlacements[] = {
    {kHScroll1, 600, 600, 6015, 375},   {kText1, 720, 1560, 855, 375},
    {kText2, 3360, 1560, 855, 375},     {kText3, 720, 2520, 855, 375},
    {kCommand1, 1920, 2520, 735, 375},  {kText4, 3480, 2520, 735, 375},
    {kCommand2, 4560, 2520, 735, 375},  {kLabel1, 600, 240, 855, 255},
    {kLabel3, 6000, 240, 855, 255},     {kLabel5, 1680, 1680, 855, 255},
    {kLabel2, 4440, 1680, 1695, 375},   {kStatusLine, 120, 2955, 6885, 660},
};

// Under a mapping the end labels name the dial's ends ("0.512 MHz",
// "27.988 MHz"): they get the room up to the window's right edge.
constexpr int kWideLabelTwips = 1125;

// The readouts keep the original design's width; a readout that does not
// fit (fine tuning's " 30000.900") gets a smaller font, down to 7 pixels.
constexpr int kSmallestReadoutPixels = 7;
// The status band's font, pixels at 96 DPI, and a port name cut shorter
// than kShortestPortPixels says nothing; measured in pieces, text can come
// out a few pixels narrower than whole.
constexpr int kStatusPixels = 11;
constexpr int kShortestPortPixels = 60;
constexpr int kMeasuringSlack = 4;
// The controls' font: 9 points, as the system's message font.
constexpr int kFontPoints = 9;

int TwipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }

UINT WindowDpi(HWND window) {
  const UINT dpi = GetDpiForWindow(window);
  return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

HFONT MakeFont(int pixelHeight) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
  } else {
    lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
  }
  font.lfHeight = -pixelHeight;
  font.lfWidth = 0;
  return CreateFontIndirectW(&font);
}

std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }

// A menu entry's text as it is: an "&" in a port's description marks no shortcut.
std::wstring MenuText(const std::string& utf8) {
  std::wstring text;
  for (const wchar_t c : Wide(utf8)) {
    text += c;
    if (c == L'&') text += L'&';
  }
  return text;
}

}  // namespace

NativeForm::NativeForm(std::unique_ptr<LinePort> port, PanelSetup setup) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &OwnedWindowProc<NativeForm, &NativeForm::Handle>;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hIconSm = windowClass.hIcon;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);  // fails harmlessly for a second window

  // A fixed size, as the controls are placed for it: no sizing border, no maximize box.
  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, Wide(kTitle).c_str(), kStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                            nullptr, instance, this);
  if (window_ == nullptr) {
    throw std::runtime_error("cannot make the window: " + WindowsErrorText(GetLastError()));
  }
  rejectedBrush_ = CreateSolidBrush(RGB(0xff, 0xd0, 0xd0));
  ACCEL calibrate{FCONTROL | FVIRTKEY, 'K', kCalibrate};
  accelerators_ = CreateAcceleratorTableW(&calibrate, 1);
  BuildControls();
  Layout(WindowDpi(window_));
  poster_ = std::make_unique<MessagePoster>();
  // The window's load: the panel reads the settings and starts the engine.
  PanelView& view = *this;
  panel_ = std::make_unique<Panel>(view, *poster_, std::move(port), std::move(setup));
}

// The panel goes first, while the window is still whole: its engine's worker
// may still be reporting the last transfer.
NativeForm::~NativeForm() {
  panel_.reset();
  calibration_.reset();
  mapping_.reset();
  memory_.reset();
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (tooltip_ != nullptr) DestroyWindow(tooltip_);
  DestroyAcceleratorTable(accelerators_);
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(statusFont_),
                         static_cast<HGDIOBJ>(readoutFont_), static_cast<HGDIOBJ>(requestedFont_),
                         static_cast<HGDIOBJ>(rejectedBrush_)}) {
    if (object != nullptr) DeleteObject(object);
  }
}

void NativeForm::BuildControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  auto make = [&](const wchar_t* kind, const char* text, DWORD style, int id, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, kind, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                           0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                           nullptr);
  };
  // Made in the order of the focus cycle: Tab follows the order of making.
  hScroll1_ = make(L"SCROLLBAR", "", WS_TABSTOP | SBS_HORZ, kHScroll1);
  const DWORD box = WS_TABSTOP | ES_AUTOHSCROLL;
  // The requested readout stands to the right, so that each digit keeps
  // its place when a carry adds one: the wheel turns the digit under the pointer.
  text1_ = make(L"EDIT", " ", box | ES_READONLY | ES_RIGHT, kText1, WS_EX_CLIENTEDGE);
  text2_ = make(L"EDIT", " ", box | ES_READONLY, kText2, WS_EX_CLIENTEDGE);
  text3_ = make(L"EDIT", "3500", box, kText3, WS_EX_CLIENTEDGE);
  command1_ = make(L"BUTTON", "f1", WS_TABSTOP | BS_PUSHBUTTON, kCommand1);
  text4_ = make(L"EDIT", "7000", box, kText4, WS_EX_CLIENTEDGE);
  command2_ = make(L"BUTTON", "f2", WS_TABSTOP | BS_PUSHBUTTON, kCommand2);
  label1_ = make(L"STATIC", "2 MHz", SS_LEFT | SS_NOPREFIX, kLabel1);
  label3_ = make(L"STATIC", "30 MHz", SS_LEFT | SS_NOPREFIX, kLabel3);
  label5_ = make(L"STATIC", "kHz Soll", SS_LEFT | SS_NOPREFIX, kLabel5);
  label2_ = make(L"STATIC", "kHz  Ausgang Cl2", SS_LEFT | SS_NOPREFIX, kLabel2);
  // SS_NOTIFY: the band takes the mouse, so its tooltip sees it.
  statusLine_ = make(L"STATIC", "", SS_LEFT | SS_NOPREFIX | SS_NOTIFY | SS_EDITCONTROL, kStatusLine);

  SCROLLINFO range{};
  range.cbSize = sizeof range;
  range.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
  range.nMin = SliderPosition(kMinRequestKHz);
  range.nMax = SliderPosition(kMaxRequestKHz);
  range.nPage = 0;
  range.nPos = SliderPosition(kMinRequestKHz);
  SetScrollInfo(hScroll1_, SB_CTL, &range, FALSE);
  sliderPosition_ = SliderPosition(kMinRequestKHz);
  sliderLow_ = SliderPosition(kMinRequestKHz);
  sliderHigh_ = SliderPosition(kMaxRequestKHz);
  SetWindowSubclass(hScroll1_, &NativeForm::SliderProc, kSliderSubclass,
                    reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(text1_, &NativeForm::ReadoutProc, kReadoutSubclass, reinterpret_cast<DWORD_PTR>(this));

  // The status band's tooltip: the full text, several lines.
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                             nullptr, instance, nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(statusLine_);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Long texts wrap; a tooltip stays while the mouse rests on the band.
  SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(30000, 0));
  focus_.Keep(hScroll1_);
}

int NativeForm::Scaled(int pixelsAt96) const {
  return MulDiv(pixelsAt96, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

// Places everything for `dpi`: the client area and the controls in twips,
// the fonts in points.
void NativeForm::Layout(UINT dpi) {
  dpi_ = dpi;
  FitWindowToClient(window_, TwipsToPixels(kClientWidthTwips, dpi), TwipsToPixels(kClientHeightTwips, dpi), dpi);
  for (const Placement& p : kPlacements) {
    const bool label = p.id == kLabel1 || p.id == kLabel3;
    const int width = label && wideLabels_ ? kWideLabelTwips : p.width;
    MoveWindow(GetDlgItem(window_, p.id), TwipsToPixels(p.left, dpi), TwipsToPixels(p.top, dpi),
               TwipsToPixels(width, dpi), TwipsToPixels(p.height, dpi), TRUE);
  }
  for (HFONT* font : {&font_, &statusFont_}) {
    if (*font != nullptr) DeleteObject(*font);
  }
  font_ = MakeFont(MulDiv(kFontPoints, static_cast<int>(dpi), 72));
  statusFont_ = MakeFont(Scaled(kStatusPixels));
  for (const Placement& p : kPlacements) {
    SendMessageW(GetDlgItem(window_, p.id), WM_SETFONT,
                 reinterpret_cast<WPARAM>(p.id == kStatusLine ? statusFont_ : font_), TRUE);
  }
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scaled(480));
  FitReadout(text1_, requestedFont_);
  FitReadout(text2_, readoutFont_);
}

void NativeForm::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  SetFocus(hScroll1_);
}

void NativeForm::QuitWhenIdle() { PostMessageW(window_, kQuitWhenIdle, 0, 0); }

bool NativeForm::PreTranslate(MSG& message) {
  const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (calibration_ && root == calibration_->frame().window()) {
    return calibration_->frame().PreTranslate(message);
  }
  if (mapping_ && root == mapping_->frame().window()) return mapping_->frame().PreTranslate(message);
  if (memory_ && root == memory_->frame().window()) return memory_->frame().PreTranslate(message);
  if (root != window_) return false;
  if (TranslateAcceleratorW(window_, accelerators_, &message)) return true;
  // Enter and Escape do nothing here, as on Linux (a push button that has
  // the focus is pressed with the space bar).
  if ((message.message == WM_KEYDOWN || message.message == WM_CHAR) &&
      (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
    return true;
  }
  return IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT NativeForm::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case kQuitWhenIdle:
      // Up means shown and told how the port's opening went.
      if (panel_) panel_->WaitForIdle();
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      Command(LOWORD(w), HIWORD(w));
      return 0;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(l) == hScroll1_) Scrolled(LOWORD(w));
      return 0;
    case WM_CTLCOLOREDIT: {
      const auto box = reinterpret_cast<HWND>(l);
      for (int button : {1, 2}) {
        if (box == PresetBox(button) && rejected_[button - 1]) {
          SetBkColor(reinterpret_cast<HDC>(w), RGB(0xff, 0xd0, 0xd0));
          return reinterpret_cast<LRESULT>(rejectedBrush_);
        }
      }
      break;
    }
    case WM_CONTEXTMENU:
      ShowMenu(l);
      return 0;
    case WM_MOUSEWHEEL:
      // From whichever control has the focus; the panel turns what is under the pointer.
      Wheel(w, l);
      return 0;
    case WM_TIMER:
      if (w == kSlowTimer) {
        KillTimer(window_, kSlowTimer);
        if (panel_) panel_->SlowTimerFired();
        return 0;
      }
      if (w == kSettingsTimer) {
        KillTimer(window_, kSettingsTimer);
        if (panel_) panel_->SettingsTimerFired();
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it, the slider at first.
      focus_.Activate(window_, w);
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Layout(HIWORD(w));
      if (panel_) panel_->Refresh();
      return 0;
    }
    case WM_CLOSE:
      if (panel_) panel_->Closing();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

void NativeForm::Command(int id, int code) {
  if (!panel_) return;
  switch (id) {
    case kCommand1:
    case kCommand2:
      if (code == BN_CLICKED) panel_->PresetClicked(id == kCommand1 ? 1 : 2);
      break;
    case kText3:
    case kText4:
      // Only what the user typed counts as an edit.
      if (code == EN_CHANGE && !showingPreset_) panel_->PresetEdited(id == kText3 ? 1 : 2);
      break;
    case kCalibrate:
      panel_->CalibrateRequested();
      break;
    case kStoreMemory:
      panel_->StoreMemoryRequested();
      break;
    case kDeleteMemory:
      panel_->DeleteMemoryRequested();
      break;
    case kMapping:
      panel_->MappingRequested();
      break;
    case kFineTuning:
      // The check mark is the menu's own, as a checkable action's is on Linux.
      fine_ = !fine_;
      panel_->FineToggled(fine_);
      break;
    case kRemote:
      // The panel's own check mark comes back through ShowMenuChoices.
      if (menuChoices_.remote) panel_->RemoteToggled(!menuChoices_.remote->checked);
      break;
    default:
      if (id >= kPortEntry && id < kPortEntryEnd) {
        panel_->PortChosen(static_cast<std::size_t>(id - kPortEntry));
      }
      if (id >= kMemoryEntry && id < kMemoryEntryEnd) {
        panel_->MemoryChosen(static_cast<std::size_t>(id - kMemoryEntry));
      }
      break;  // IDOK and IDCANCEL from the dialog keys: nothing, as on Linux
  }
}

// Every step of the slider retunes; a dragged thumb only where it is let go.
void NativeForm::Scrolled(int code) {
  switch (code) {
    case SB_LINELEFT: MoveSlider(sliderPosition_ - kSmallStepKHz); break;
    case SB_LINERIGHT: MoveSlider(sliderPosition_ + kSmallStepKHz); break;
    case SB_PAGELEFT: MoveSlider(sliderPosition_ - kLargeStepKHz); break;
    case SB_PAGERIGHT: MoveSlider(sliderPosition_ + kLargeStepKHz); break;
    case SB_LEFT: MoveSlider(sliderLow_); break;
    case SB_RIGHT: MoveSlider(sliderHigh_); break;
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      if (GetScrollInfo(hScroll1_, SB_CTL, &info)) MoveSlider(info.nTrackPos);
      break;
    }
    case SB_ENDSCROLL:
      // A drag let go without SB_THUMBPOSITION leaves the thumb where the value is.
      SetScrollPos(hScroll1_, SB_CTL, sliderPosition_, TRUE);
      break;
    default:
      break;  // SB_THUMBTRACK: the system moves the thumb; nothing is sent
  }
}

// The slider's keys as on Linux: Right and Up raise the frequency.
bool NativeForm::SliderKey(WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_DOWN: MoveSlider(sliderPosition_ - kSmallStepKHz); return true;
    case VK_RIGHT:
    case VK_UP: MoveSlider(sliderPosition_ + kSmallStepKHz); return true;
    case VK_PRIOR: MoveSlider(sliderPosition_ + kLargeStepKHz); return true;
    case VK_NEXT: MoveSlider(sliderPosition_ - kLargeStepKHz); return true;
    case VK_HOME: MoveSlider(sliderLow_); return true;
    case VK_END: MoveSlider(sliderHigh_); return true;
    default: return false;
  }
}

LRESULT CALLBACK NativeForm::SliderProc(HWND slider, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                        DWORD_PTR data) {
  auto* form = reinterpret_cast<NativeForm*>(data);
  switch (message) {
    case WM_GETDLGCODE:
      // The arrows are the slider's, not the dialog keys' for moving the focus.
      return DefSubclassProc(slider, message, w, l) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (form->SliderKey(w)) return 0;
      break;
    case WM_MOUSEWHEEL:
      form->Wheel(w, l);
      return 0;
    case WM_CONTEXTMENU:
      // The slider has no menu of its own: the window's opens.
      form->ShowMenu(l);
      return 0;
    default:
      break;
  }
  return DefSubclassProc(slider, message, w, l);
}

// An edit control keeps the wheel to itself (it would scroll its lines);
// over Text1 it turns the digit under the pointer.
LRESULT CALLBACK NativeForm::ReadoutProc(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                         DWORD_PTR data) {
  if (message == WM_MOUSEWHEEL) {
    reinterpret_cast<NativeForm*>(data)->Wheel(w, l);
    return 0;
  }
  return DefSubclassProc(box, message, w, l);
}

void NativeForm::MoveSlider(int position) {
  position = std::clamp(position, sliderLow_, sliderHigh_);
  SetScrollPos(hScroll1_, SB_CTL, position, TRUE);
  if (position == sliderPosition_) return;
  sliderPosition_ = position;
  if (panel_) panel_->SliderMoved(SliderKHz(position));
}

// The wheel reaches the control with the focus (or its parent, this
// window), wherever the pointer is: it goes to the control under the
// pointer, in whole notches and parts of one (WHEEL_DELTA, 120, a notch).
void NativeForm::Wheel(WPARAM w, LPARAM l) {
  if (!panel_) return;
  POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  ScreenToClient(window_, &at);
  const HWND under = ChildWindowFromPointEx(window_, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  const int delta = GET_WHEEL_DELTA_WPARAM(w);
  if (under == hScroll1_) {
    panel_->WheelOverSlider(delta, (GET_KEYSTATE_WPARAM(w) & MK_CONTROL) != 0);
  } else if (under == text1_) {
    MapWindowPoints(window_, text1_, &at, 1);
    panel_->WheelOverReadout(delta, ReadoutCharacterAt(at));
  } else {
    panel_->WheelLeft();
  }
}

// The character of Text1 under `client` (its own coordinates), as
// ReadoutCellAt counts them: the first character's place from the edit
// control, the others' from the widths of the text before them in its font.
int NativeForm::ReadoutCharacterAt(POINT client) const {
  const std::wstring text = Wide(Text(text1_));
  const LRESULT first = SendMessageW(text1_, EM_POSFROMCHAR, 0, 0);
  const int start = first == -1 ? 0 : static_cast<short>(LOWORD(first));
  HDC dc = GetDC(text1_);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(text1_, WM_GETFONT, 0, 0));
  const HGDIOBJ before = SelectObject(dc, font != nullptr ? font : font_);
  std::vector<int> edges;
  SIZE size{};
  for (std::size_t i = 0; i <= text.size(); ++i) {
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(i), &size);
    edges.push_back(start + (i == 0 ? 0 : static_cast<int>(size.cx)));
  }
  GetTextExtentPoint32W(dc, L"0", 1, &size);
  SelectObject(dc, before);
  ReleaseDC(text1_, dc);
  return ReadoutCellAt(edges, static_cast<int>(size.cx), client.x);
}

// The memories' entries, when the panel offers them (with a settings file):
// after a separator the submenu "Speicher" (greyed while empty) and the
// entries that store and delete one.
void NativeForm::AppendMemories(HMENU menu) {
  if (menuChoices_.memoryMenu.empty()) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  HMENU memories = CreatePopupMenu();  // destroyed with `menu`
  const std::size_t shown =
      std::min<std::size_t>(menuChoices_.memories.size(), kMemoryEntryEnd - kMemoryEntry);
  for (std::size_t i = 0; i < shown; ++i) {
    const MenuChoices::Entry& entry = menuChoices_.memories[i];
    AppendMenuW(memories, MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED),
                static_cast<UINT_PTR>(kMemoryEntry + static_cast<int>(i)), MenuText(entry.text).c_str());
  }
  AppendMenuW(menu, MF_POPUP | (shown == 0 ? MF_GRAYED : MF_ENABLED), reinterpret_cast<UINT_PTR>(memories),
              MenuText(menuChoices_.memoryMenu).c_str());
  for (const auto& [entry, id] : {std::pair{&menuChoices_.storeMemory, kStoreMemory},
                                  std::pair{&menuChoices_.deleteMemory, kDeleteMemory}}) {
    if (!*entry) continue;
    AppendMenuW(menu, MF_STRING | ((*entry)->enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(id),
                MenuText((*entry)->text).c_str());
  }
}

// `where` in screen coordinates, or -1 from the keyboard: then under the
// control that has the focus.
void NativeForm::ShowMenu(LPARAM where) {
  POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  if (where == -1) {
    RECT rect{};
    const HWND focus = GetFocus();
    GetWindowRect(focus != nullptr && IsChild(window_, focus) ? focus : window_, &rect);
    at = {rect.left, rect.bottom};
  }
  // The ports and the memories are listed afresh, so that an adapter plugged
  // in meanwhile, or a memory another program stored or deleted, is in the
  // menu as it is now; the panel answers through ShowMenuChoices before this
  // returns.
  if (panel_) panel_->MenuOpening();
  HMENU menu = CreatePopupMenu();
  const std::wstring calibrate = Wide(CalibrateActionText()) + L"\tStrg+K";
  const std::wstring fine = Wide(FineTuningActionText());
  const std::wstring mapping = Wide(MappingActionText());
  AppendMenuW(menu, MF_STRING, kCalibrate, calibrate.c_str());
  AppendMenuW(menu, MF_STRING | (fine_ ? MF_CHECKED : MF_UNCHECKED), kFineTuning, fine.c_str());
  AppendMenuW(menu, MF_STRING, kMapping, mapping.c_str());
  AppendMemories(menu);
  // In the window's menu only what the panel offers.
  if (!menuChoices_.ports.empty() || menuChoices_.remote) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  if (!menuChoices_.ports.empty()) {
    HMENU ports = CreatePopupMenu();  // destroyed with `menu`
    const std::size_t shown = std::min<std::size_t>(menuChoices_.ports.size(), kPortEntryEnd - kPortEntry);
    for (std::size_t i = 0; i < shown; ++i) {
      const MenuChoices::Entry& entry = menuChoices_.ports[i];
      const std::wstring text = MenuText(entry.text);
      MENUITEMINFOW item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
      // One port is in use: a radio mark, as the exclusive group has on Linux.
      item.fType = MFT_STRING | MFT_RADIOCHECK;
      item.fState = (entry.checked ? MFS_CHECKED : MFS_UNCHECKED) | (entry.enabled ? MFS_ENABLED : MFS_GRAYED);
      item.wID = static_cast<UINT>(kPortEntry + static_cast<int>(i));
      item.dwTypeData = const_cast<wchar_t*>(text.c_str());
      InsertMenuItemW(ports, static_cast<UINT>(i), TRUE, &item);
    }
    const std::wstring title = MenuText(menuChoices_.portMenu);
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(ports), title.c_str());
  }
  if (menuChoices_.remote) {
    const MenuChoices::Entry& remote = *menuChoices_.remote;
    const std::wstring text = MenuText(remote.text);
    AppendMenuW(menu,
                MF_STRING | (remote.checked ? MF_CHECKED : MF_UNCHECKED) | (remote.enabled ? MF_ENABLED : MF_GRAYED),
                kRemote, text.c_str());
  }
  // The menu's owner must be in front for the menu to take the keyboard and
  // to close when the user clicks elsewhere; the choice comes back here
  // rather than as a posted WM_COMMAND.
  SetForegroundWindow(window_);
  const BOOL chosen = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                     at.x, at.y, 0, window_, nullptr);
  DestroyMenu(menu);
  if (chosen != 0) Command(chosen, 0);
}

HWND NativeForm::PresetBox(int button) const { return button == 1 ? text3_ : text4_; }

void NativeForm::SetText(HWND control, const std::string& utf8) {
  SetWindowTextW(control, Wide(utf8).c_str());
}

std::string NativeForm::Text(HWND control) const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

// The readouts keep their width; a readout too wide for it gets a smaller
// font, kept in `smallerFont` while it is used.
void NativeForm::FitReadout(HWND box, HFONT& smallerFont) {
  if (box == nullptr || font_ == nullptr) return;
  const std::wstring text = Wide(Text(box));
  RECT room{};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
  const int available = room.right - room.left;
  HDC dc = GetDC(box);
  HFONT chosen = font_;
  HFONT smaller = nullptr;
  const HGDIOBJ before = SelectObject(dc, font_);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  LOGFONTW base{};
  GetObjectW(font_, sizeof base, &base);
  for (int pixels = -base.lfHeight - 1; size.cx > available && pixels >= kSmallestReadoutPixels; --pixels) {
    if (smaller != nullptr) DeleteObject(smaller);
    smaller = MakeFont(pixels);
    SelectObject(dc, smaller);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    chosen = smaller;
  }
  SelectObject(dc, before);
  ReleaseDC(box, dc);
  SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), TRUE);
  if (smallerFont != nullptr && smallerFont != chosen) DeleteObject(smallerFont);
  smallerFont = smaller;
  SendMessageW(box, EM_SETSEL, 0, 0);  // the first digits in view
}

void NativeForm::ShowSlider(KHz khz) {
  sliderPosition_ = SliderPosition(khz);
  SetScrollPos(hScroll1_, SB_CTL, sliderPosition_, TRUE);
}

void NativeForm::ShowSliderRange(KHz low, KHz high, const std::string& lowLabel,
                                 const std::string& highLabel) {
  sliderLow_ = SliderPosition(low);
  sliderHigh_ = SliderPosition(high);
  SCROLLINFO range{};
  range.cbSize = sizeof range;
  range.fMask = SIF_RANGE;
  range.nMin = sliderLow_;
  range.nMax = sliderHigh_;
  SetScrollInfo(hScroll1_, SB_CTL, &range, TRUE);
  wideLabels_ = low != kMinRequestKHz || high != kMaxRequestKHz;
  SetText(label1_, lowLabel);
  SetText(label3_, highLabel);
  // Only the labels move: the dialog that changed the mapping still uses the fonts.
  for (const Placement& p : kPlacements) {
    if (p.id != kLabel1 && p.id != kLabel3) continue;
    MoveWindow(GetDlgItem(window_, p.id), TwipsToPixels(p.left, dpi_), TwipsToPixels(p.top, dpi_),
               TwipsToPixels(wideLabels_ ? kWideLabelTwips : p.width, dpi_),
               TwipsToPixels(p.height, dpi_), TRUE);
  }
}

void NativeForm::ShowReadouts(const std::string& requested, const std::string& achieved) {
  SetText(text1_, requested);
  SetText(text2_, achieved);
  FitReadout(text1_, requestedFont_);  // fine tuning's "30000,000" is wider than whole kHz
  FitReadout(text2_, readoutFont_);
}

void NativeForm::ShowPreset(int button, const std::string& text) {
  showingPreset_ = true;
  SetText(PresetBox(button), text);
  showingPreset_ = false;
}

std::string NativeForm::PresetText(int button) const { return Text(PresetBox(button)); }

void NativeForm::MarkPreset(int button, bool rejected) {
  rejected_[button - 1] = rejected;
  InvalidateRect(PresetBox(button), nullptr, TRUE);
}

void NativeForm::ShowFine(bool fine) { fine_ = fine; }

void NativeForm::ShowStatus(const std::string& band, const std::string& full) {
  SetText(statusLine_, band);
  const std::wstring tip = Wide(full);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(statusLine_);
  tool.lpszText = const_cast<wchar_t*>(tip.c_str());
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  if (full == shownStatus_) return;
  shownStatus_ = full;
  if (statusListener_) statusListener_(full);
}

void NativeForm::StartSlowTimer(std::chrono::milliseconds after) {
  SetTimer(window_, kSlowTimer, static_cast<UINT>(after.count()), nullptr);
}

void NativeForm::StopSlowTimer() { KillTimer(window_, kSlowTimer); }

void NativeForm::StartSettingsTimer(std::chrono::milliseconds after) {
  SetTimer(window_, kSettingsTimer, static_cast<UINT>(after.count()), nullptr);
}

void NativeForm::OpenMapping(const MappingOffer& offer) {
  mapping_ = std::make_unique<MappingWindow>(
      window_, offer, dpi_, font_,
      [this](const std::string& offset, const std::string& multiplier) {
        return panel_->CheckMapping(offset, multiplier);
      },
      [this](const std::string& offset, const std::string& multiplier) {
        return panel_->EnterMapping(offset, multiplier);
      },
      [this] { poster_->Post([this] { mapping_.reset(); }); });
}

void NativeForm::OpenMemory(const MemoryOffer& offer) {
  memory_ = std::make_unique<MemoryWindow>(
      window_, offer, dpi_, font_, [this](const std::string& name) { return panel_->EnterMemory(name); },
      [this] { poster_->Post([this] { memory_.reset(); }); });
}

void NativeForm::OpenCalibration(const CalibrationOffer& offer) {
  calibration_ = std::make_unique<CalibrationWindow>(
      window_, offer, dpi_, font_,
      [this](const std::string& measured) { return panel_->EnterCalibration(measured); },
      [this] { panel_->ResetCalibration(); },
      [this] { poster_->Post([this] { calibration_.reset(); }); });
}

// Kept for the next opening of the context menu, which is made afresh each time.
void NativeForm::ShowMenuChoices(const MenuChoices& choices) { menuChoices_ = choices; }

int NativeForm::TextWidth(const std::string& text) const {
  return TextWidthIn(statusLine_, statusFont_, Wide(text));
}

PanelView::BandRoom NativeForm::Band() const {
  RECT room{};
  GetClientRect(statusLine_, &room);
  return {room.right - room.left, Scaled(kShortestPortPixels), Scaled(kMeasuringSlack)};
}

// The most characters that fit `width`, cut as the panel's character count
// would cut them.
std::string NativeForm::Elided(const std::string& text, Elision where, int width) const {
  if (TextWidth(text) <= width) return text;
  int fits = 0;
  int tooMany = static_cast<int>(Wide(text).size());
  while (tooMany - fits > 1) {
    const int middle = (fits + tooMany) / 2;
    if (TextWidth(PanelView::Elided(text, where, middle)) <= width) {
      fits = middle;
    } else {
      tooMany = middle;
    }
  }
  return PanelView::Elided(text, where, fits);
}

bool NativeForm::BandOverflows(const std::string& band) const {
  RECT room{};
  GetClientRect(statusLine_, &room);
  return WrappedTextHeight(statusLine_, statusFont_, Wide(band), room.right - room.left) >
         room.bottom - room.top;
}

std::string NativeForm::DecimalPoint() const {
  wchar_t point[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, point, 8) <= 1) return ".";
  return Utf8FromWide(point);
}

RemoteTuning& NativeForm::remoteTuning() { return *panel_; }

}  // namespace ics307
