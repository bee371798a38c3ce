#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

#include "gui/MappingEntry.h"
#include "gui/MappingOffer.h"

class QLabel;
class QLineEdit;

namespace ics307 {

// "Frequenzumsetzung": the chip as a radio's oscillator, CLK2 = multiplier
// x (dial + offset). The user types the offset in kHz and the multiplier;
// "Prüfen" shows the rule and dial range they give, or why they cannot be
// taken; "OK" takes and stores them, or explains in the dialog, which then
// stays open; "Abbrechen" changes nothing. Enter is "OK", Escape "Abbrechen".
//
// Object names for tests: "Offset", "Multiplier", "MappingMessage",
// "CheckButton", "AcceptButton", "CancelButton".
class MappingDialog : public QDialog {
  Q_OBJECT

 public:
  // `check`: the offset and multiplier as typed; what they give, or why not.
  // `enter`: why they cannot be taken, or nothing when they were.
  using Check =
      std::function<MappingEntry(const std::string& offset, const std::string& multiplier)>;
  using Enter = std::function<std::optional<std::string>(const std::string& offset,
                                                         const std::string& multiplier)>;

  MappingDialog(const MappingOffer& offer, Check check, Enter enter, QWidget* parent = nullptr);

 private:
  void CheckEntry();
  void Take();
  void ShowMessage(const QString& text, bool refused);

  Check check_;
  Enter enter_;
  QLineEdit* offset_ = nullptr;
  QLineEdit* multiplier_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace ics307
