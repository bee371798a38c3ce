/*
 * Builds a window-modal form whose intro, reading field and buttons come from a CalibrationOffer,
 * and ties its three buttons to the two callbacks. A click on the accept button hands the typed
 * text to `enter_`: a returned reason stays in the red error label and the dialog stays open,
 * while an empty result clears the label and accepts. The reset button calls `reset_` and then
 * accepts, and cancel rejects.
 */
#include "qt/CalibrationDialog.h"

#include <utility>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/CalibrationTexts.h"
#include "qt/Widgets.h"

namespace ics307 {
namespace {

constexpr int kMinimumWidthPixels = 380;

}  // namespace

CalibrationDialog::CalibrationDialog(const CalibrationOffer& offer, Enter enter, Reset reset,
                                     QWidget* parent)
    : QDialog(parent), enter_(std::move(enter)), reset_(std::move(reset)) {
  setObjectName(QStringLiteral("CalibrationDialog"));
  setWindowTitle(Q(CalibrationTitleText()));

  auto* intro = new QLabel(Q(offer.intro), this);
  intro->setWordWrap(true);
  measured_ = new QLineEdit(this);
  measured_->setObjectName(QStringLiteral("Measured"));
  // Without `canMeasure` both the field and the accept button are disabled, so `Calibrate` cannot
  // be reached by a click.
  measured_->setEnabled(offer.canMeasure);
  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("CalibrationError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #b00000;"));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* accept = AddNamedButton(buttons, Q(CalibrationAcceptText()), QDialogButtonBox::AcceptRole,
                                  "CalibrateButton");
  accept->setEnabled(offer.canMeasure);
  accept->setDefault(true);
  QPushButton* resetButton = AddNamedButton(buttons, Q(CalibrationResetText()),
                                       QDialogButtonBox::ResetRole, "ResetButton");
  resetButton->setEnabled(offer.canReset);
  AddNamedButton(buttons, Q(CalibrationCancelText()), QDialogButtonBox::RejectRole, "CancelButton");
  // Only the button's own click is connected, not the box's `accepted` signal, so an AcceptRole
  // click closes the dialog only through `Calibrate`.
  connect(accept, &QPushButton::clicked, this, &CalibrationDialog::Calibrate);
  connect(resetButton, &QPushButton::clicked, this, &CalibrationDialog::ResetCalibration);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(Q(CalibrationMeasuredLabelText()), measured_);
  // Wide enough for the explanations to wrap into a few lines.
  setMinimumWidth(kMinimumWidthPixels);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(form);
  layout->addWidget(error_);
  layout->addWidget(buttons);
}

// The panel throws nothing; what it cannot take is explained here.
void CalibrationDialog::Calibrate() {
  // An engaged optional is the refusal; the dialog keeps the typed text so the user can correct
  // it.
  if (const auto refusal = enter_(measured_->text().toStdString())) {
    ShowError(Q(*refusal));
    return;
  }
  // Clears any earlier refusal before closing.
  error_->clear();
  accept();
}

// The dialog grows to hold the explanation.
void CalibrationDialog::ShowError(const QString& text) {
  error_->setText(text);
  // Resizes after the longer text is set; without it the wrapped explanation could be clipped.
  adjustSize();
}

void CalibrationDialog::ResetCalibration() {
  // Nothing is checked here: the stored calibration goes and the dialog closes at once.
  reset_();
  accept();
}

}  // namespace ics307
