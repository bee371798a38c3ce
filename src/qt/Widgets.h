#pragma once

#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>

#include <string>

namespace ics307 {

// The panel's texts are UTF-8.
inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// A button of a dialog's button box, named for the tests that find it.
inline QPushButton* AddNamedButton(QDialogButtonBox* box, const QString& text,
                                   QDialogButtonBox::ButtonRole role, const char* name) {
  QPushButton* button = box->addButton(text, role);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace ics307
