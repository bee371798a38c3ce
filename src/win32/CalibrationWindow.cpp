#include "win32/CalibrationWindow.h"

#include <utility>

#include "gui/CalibrationTexts.h"
#include "text/WindowsErrorText.h"

namespace ics307 {
namespace {

constexpr int kResetButton = 3;
// Pixels at 96 DPI: wide enough for the explanations to wrap into a few lines.
constexpr int kClientWidth = 380;

}  // namespace

CalibrationWindow::CalibrationWindow(HWND owner, const CalibrationOffer& offer, UINT dpi, HFONT font,
                                     Enter enter, Reset reset, Closed closed)
    : enter_(std::move(enter)), reset_(std::move(reset)),
      frame_({owner, dpi, font, L"ics307.CalibrationDialog", CalibrationTitleText(), "the calibration",
              kClientWidth},
             [this](int id) { return Command(id); }, std::move(closed)) {
  intro_ = frame_.Add(L"STATIC", offer.intro, SS_LEFT | SS_NOPREFIX);
  label_ = frame_.Add(L"STATIC", CalibrationMeasuredLabelText(), SS_LEFT | SS_NOPREFIX);
  measured_ = frame_.Add(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
  error_ = frame_.Add(L"STATIC", "", SS_LEFT | SS_NOPREFIX);
  accept_ = frame_.Add(L"BUTTON", CalibrationAcceptText(), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  resetButton_ = frame_.Add(L"BUTTON", CalibrationResetText(), WS_TABSTOP | BS_PUSHBUTTON, kResetButton);
  cancel_ = frame_.Add(L"BUTTON", CalibrationCancelText(), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
  frame_.ShowInRed(error_);
  EnableWindow(measured_, offer.canMeasure);
  EnableWindow(accept_, offer.canMeasure);
  EnableWindow(resetButton_, offer.canReset);
  Layout();
  // The reading at first, or the way out when there is nothing to measure.
  frame_.Show(offer.canMeasure ? measured_ : cancel_);
}

// Top to bottom: the explanation, the reading, the error (when there is
// one), the buttons on the right; the dialog grows to hold it all.
void CalibrationWindow::Layout() {
  const int gap = frame_.Gap();
  int y = frame_.Margin();
  y += frame_.PlaceText(intro_, y) + gap;
  y += frame_.PlaceField(label_, frame_.TextWidth(label_) + gap, measured_, y) + gap;
  if (const int errorHeight = frame_.PlaceText(error_, y); errorHeight > 0) y += errorHeight + gap;
  frame_.PlaceButtonsAndFit({accept_, resetButton_, cancel_}, y);
}

bool CalibrationWindow::Command(int id) {
  switch (id) {
    case IDOK:
      if (IsWindowEnabled(accept_)) Calibrate();
      return true;
    case kResetButton:
      reset_();
      frame_.Close();
      return true;
    default:
      return false;
  }
}

// The panel throws nothing; what it cannot take is explained here.
void CalibrationWindow::Calibrate() {
  if (const auto refusal = enter_(ModalDialog::Text(measured_))) {
    SetWindowTextW(error_, WideFromUtf8(*refusal).c_str());
    Layout();
    return;
  }
  frame_.Close();
}

}  // namespace ics307
