#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

#include "gui/MemoryOffer.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace ics307 {

// "Aktuelle Frequenz speichern" (a name typed) and "Speicher löschen" (a
// name chosen from the stored ones): the accept button hands the name to
// the panel; what it cannot take is explained in the dialog, which stays
// open.
//
// Object names for tests: "MemoryName" (the typed name), "MemoryChoice"
// (the list), "MemoryError", "MemoryAcceptButton".
class MemoryDialog : public QDialog {
  Q_OBJECT

 public:
  // `enter`: the name; why it cannot be taken, or nothing when it was.
  using Enter = std::function<std::optional<std::string>(const std::string& name)>;

  MemoryDialog(const MemoryOffer& offer, Enter enter, QWidget* parent = nullptr);

 private:
  void Accept();

  Enter enter_;
  QLineEdit* name_ = nullptr;
  QComboBox* choice_ = nullptr;
  QLabel* error_ = nullptr;
};

}  // namespace ics307
