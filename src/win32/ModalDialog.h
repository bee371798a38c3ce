#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "win32/KeptFocus.h"

namespace ics307 {

// The frame each of the program's dialogs is made in: a popup with a modal
// frame over its owner, its controls in the owner's font, shown over the
// middle of the owner. Window-modal without a nested message loop: the owner
// is disabled while it is open, and the program's one loop runs both,
// handing each message to PreTranslate first for Tab, the Alt+letters,
// Enter (IDOK) and Escape (IDCANCEL). Escape, a button with IDCANCEL and the
// close box close it; every other command goes to the dialog, which keeps
// its own controls, layout and commands.
class ModalDialog {
 public:
  struct Setup {
    HWND owner;
    UINT dpi;
    HFONT font;
    const wchar_t* className;  // each dialog its own
    std::string title;
    std::string what;  // names the dialog in the error when it cannot open
    int clientWidthAt96;  // pixels at 96 DPI
  };
  // A command from a button or the keyboard (IDOK for Enter); true when the
  // dialog took it.
  using Command = std::function<bool(int id)>;
  // Told once the dialog has closed; the owner lets go of it later, not
  // within that call.
  using Closed = std::function<void()>;

  ModalDialog(const Setup& setup, Command command, Closed closed);
  ~ModalDialog();
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  HWND window() const { return window_; }
  bool PreTranslate(MSG& message);

  // A child control of the window class `kind` in the dialog's font, placed
  // later. Made in the order of the focus cycle; a label's "&" letter moves
  // the focus to the control made after it.
  HWND Add(const wchar_t* kind, const std::string& text, DWORD style, int id = 0, DWORD exStyle = 0);
  // Over the middle of the owner, which is disabled; `focus` has the focus.
  void Show(HWND focus);
  // The static control whose text is drawn in red, a refusal; nullptr for none.
  void ShowInRed(HWND control) { red_ = control; }
  // Hidden, the owner enabled again, and the owner told; once only.
  void Close();

  // The layout, top to bottom, in pixels at the dialog's DPI.
  int Margin() const { return Scaled(kMargin); }
  int Gap() const { return Scaled(kGap); }
  int TextWidth(HWND control) const;
  // Places `control` across the dialog at `y`, its text wrapped; returns
  // its height, 0 without text.
  int PlaceText(HWND control, int y) const;
  // Places a label and its field in a row at `y`, the field `labelWidth`
  // from the margin and `fieldRows` rows high; returns the row's height.
  int PlaceField(HWND label, int labelWidth, HWND field, int y, int fieldRows = 1) const;
  // Places the buttons side by side at `y`, the last ending at the right
  // margin, and ends the dialog a margin below them.
  void PlaceButtonsAndFit(std::initializer_list<HWND> buttons, int y) const;

  // A control's text in UTF-8; a drop-down list's is its chosen entry.
  static std::string Text(HWND control);

 private:
  // Pixels at 96 DPI.
  static constexpr int kMargin = 11;
  static constexpr int kGap = 7;
  static constexpr int kRowHeight = 23;
  static constexpr int kLabelDrop = 4;  // a label's text level with the field's
  static constexpr int kButtonHeight = 25;
  static constexpr int kButtonPadding = 24;

  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  bool Take(WPARAM w);
  void CentreOverOwner();
  int Scaled(int pixelsAt96) const;
  int Width() const { return Scaled(clientWidthAt96_); }
  int Inner() const { return Width() - 2 * Margin(); }

  HWND owner_;
  UINT dpi_;
  HFONT font_;
  int clientWidthAt96_;
  Command command_;
  Closed closed_;
  HWND window_ = nullptr;
  HWND red_ = nullptr;
  KeptFocus focus_;
  bool done_ = false;  // closed, waiting to be let go of
};

}  // namespace ics307
