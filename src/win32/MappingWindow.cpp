#include "win32/MappingWindow.h"

#include <algorithm>
#include <utility>

#include "gui/MappingTexts.h"
#include "text/WindowsErrorText.h"

namespace ics307 {
namespace {

constexpr int kCheckButton = 3;
// Pixels at 96 DPI: wide enough for the rule and the refusals to wrap into a few lines.
constexpr int kClientWidth = 420;

}  // namespace

MappingWindow::MappingWindow(HWND owner, const MappingOffer& offer, UINT dpi, HFONT font,
                             Check check, Enter enter, Closed closed)
    : check_(std::move(check)), enter_(std::move(enter)),
      frame_({owner, dpi, font, L"ics307.MappingDialog", MappingTitleText(), "the mapping dialog",
              kClientWidth},
             [this](int id) { return Command(id); }, std::move(closed)) {
  // Each label's "&" letter moves the focus to the field made after it.
  intro_ = frame_.Add(L"STATIC", offer.intro, SS_LEFT | SS_NOPREFIX);
  offsetLabel_ = frame_.Add(L"STATIC", "&" + MappingOffsetLabelText(), SS_LEFT);
  offset_ = frame_.Add(L"EDIT", offer.offsetText, WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
  multiplierLabel_ = frame_.Add(L"STATIC", "&" + MappingMultiplierLabelText(), SS_LEFT);
  multiplier_ = frame_.Add(L"EDIT", offer.multiplierText, WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
  message_ = frame_.Add(L"STATIC", "", SS_LEFT | SS_NOPREFIX);
  accept_ = frame_.Add(L"BUTTON", MappingAcceptText(), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  checkButton_ = frame_.Add(L"BUTTON", MappingCheckText(), WS_TABSTOP | BS_PUSHBUTTON, kCheckButton);
  cancel_ = frame_.Add(L"BUTTON", MappingCancelText(), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
  Layout();
  // The offset at first, all of it chosen, so that typing replaces it.
  frame_.Show(offset_);
  SendMessageW(offset_, EM_SETSEL, 0, -1);
}

// Top to bottom: the rule, the two fields, the message (when there is
// one), the buttons on the right; the dialog grows to hold it all.
void MappingWindow::Layout() {
  const int gap = frame_.Gap();
  int y = frame_.Margin();
  y += frame_.PlaceText(intro_, y) + gap;
  const int labelWidth = std::max(frame_.TextWidth(offsetLabel_), frame_.TextWidth(multiplierLabel_)) + gap;
  y += frame_.PlaceField(offsetLabel_, labelWidth, offset_, y) + gap;
  y += frame_.PlaceField(multiplierLabel_, labelWidth, multiplier_, y) + gap;
  if (const int messageHeight = frame_.PlaceText(message_, y); messageHeight > 0) y += messageHeight + gap;
  frame_.PlaceButtonsAndFit({accept_, checkButton_, cancel_}, y);
}

bool MappingWindow::Command(int id) {
  switch (id) {
    case IDOK:
      Take();
      return true;
    case kCheckButton:
      CheckEntry();
      return true;
    default:
      return false;
  }
}

void MappingWindow::CheckEntry() {
  const MappingEntry entry = check_(ModalDialog::Text(offset_), ModalDialog::Text(multiplier_));
  ShowMessage(entry.message, !entry.mapping);
}

// The panel throws nothing; what it cannot take is explained here.
void MappingWindow::Take() {
  if (const auto refusal = enter_(ModalDialog::Text(offset_), ModalDialog::Text(multiplier_))) {
    ShowMessage(*refusal, true);
    return;
  }
  frame_.Close();
}

// A refusal in red, the rule a check gives in the dialog's own colour.
void MappingWindow::ShowMessage(const std::string& text, bool refused) {
  frame_.ShowInRed(refused ? message_ : nullptr);
  SetWindowTextW(message_, WideFromUtf8(text).c_str());
  Layout();
  InvalidateRect(message_, nullptr, TRUE);
}

}  // namespace ics307
