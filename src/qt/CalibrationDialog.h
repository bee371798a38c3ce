#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

#include "gui/CalibrationOffer.h"

class QLabel;
class QLineEdit;

namespace ics307 {

// "Referenz kalibrieren": the chip is set to the slider's request; the user
// types what a frequency counter shows at CLK2, and the panel works out the
// reference that explains it. A reading it cannot take is explained in the
// dialog, which stays open.
//
// Object names for tests: "Measured" (the reading), "CalibrationError",
// "CalibrateButton", "ResetButton".
class CalibrationDialog : public QDialog {
  Q_OBJECT

 public:
  // `enter`: the reading as typed; why it cannot be taken, or nothing when
  // it was. `reset`: the stored calibration is to go.
  using Enter = std::function<std::optional<std::string>(const std::string& measured)>;
  using Reset = std::function<void()>;

  CalibrationDialog(const CalibrationOffer& offer, Enter enter, Reset reset,
                    QWidget* parent = nullptr);

 private:
  void Calibrate();
  void ResetCalibration();
  void ShowError(const QString& text);

  Enter enter_;
  Reset reset_;
  QLineEdit* measured_ = nullptr;
  QLabel* error_ = nullptr;
};

}  // namespace ics307
