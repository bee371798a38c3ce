#include "win32/MemoryWindow.h"

#include <utility>

#include "text/WindowsErrorText.h"

namespace ics307 {
namespace {

constexpr int kDropDownRows = 10;  // the list opened shows this many names
// Pixels at 96 DPI: wide enough for the explanations to wrap into a few lines.
constexpr int kClientWidth = 380;

}  // namespace

MemoryWindow::MemoryWindow(HWND owner, const MemoryOffer& offer, UINT dpi, HFONT font, Enter enter,
                           Closed closed)
    : enter_(std::move(enter)), choosing_(offer.kind == MemoryOffer::Kind::Delete),
      frame_({owner, dpi, font, L"ics307.MemoryDialog", offer.title, "the memory dialog", kClientWidth},
             [this](int id) { return Command(id); }, std::move(closed)) {
  intro_ = frame_.Add(L"STATIC", offer.intro, SS_LEFT | SS_NOPREFIX);
  label_ = frame_.Add(L"STATIC", offer.label, SS_LEFT | SS_NOPREFIX);
  AddName(offer);
  error_ = frame_.Add(L"STATIC", "", SS_LEFT | SS_NOPREFIX);
  accept_ = frame_.Add(L"BUTTON", offer.accept, WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  cancel_ = frame_.Add(L"BUTTON", offer.cancel, WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
  frame_.ShowInRed(error_);
  EnableWindow(accept_, !choosing_ || !offer.names.empty());
  Layout();
  frame_.Show(name_);
}

// A name typed, or one of the stored names chosen, the first at first.
void MemoryWindow::AddName(const MemoryOffer& offer) {
  if (!choosing_) {
    name_ = frame_.Add(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
    return;
  }
  name_ = frame_.Add(L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  for (const std::string& name : offer.names) {
    SendMessageW(name_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(name).c_str()));
  }
  SendMessageW(name_, CB_SETCURSEL, 0, 0);
}

// Top to bottom: the explanation, the name, the error (when there is
// one), the buttons on the right; the dialog grows to hold it all.
void MemoryWindow::Layout() {
  const int gap = frame_.Gap();
  int y = frame_.Margin();
  y += frame_.PlaceText(intro_, y) + gap;
  // A drop-down list's height is the list's, opened.
  const int rows = choosing_ ? kDropDownRows : 1;
  y += frame_.PlaceField(label_, frame_.TextWidth(label_) + gap, name_, y, rows) + gap;
  if (const int errorHeight = frame_.PlaceText(error_, y); errorHeight > 0) y += errorHeight + gap;
  frame_.PlaceButtonsAndFit({accept_, cancel_}, y);
}

bool MemoryWindow::Command(int id) {
  if (id != IDOK) return false;
  if (IsWindowEnabled(accept_)) Accept();
  return true;
}

// The panel throws nothing; what it cannot take is explained here.
void MemoryWindow::Accept() {
  if (const auto refusal = enter_(ModalDialog::Text(name_))) {
    SetWindowTextW(error_, WideFromUtf8(*refusal).c_str());
    Layout();
    return;
  }
  frame_.Close();
}

}  // namespace ics307
