#include "qt/MappingDialog.h"

#include <utility>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/MappingTexts.h"
#include "qt/Widgets.h"

namespace ics307 {
namespace {

constexpr int kMinimumWidthPixels = 420;

QLineEdit* MakeField(QWidget* parent, const char* name, const std::string& text) {
  auto* field = new QLineEdit(Q(text), parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

}  // namespace

MappingDialog::MappingDialog(const MappingOffer& offer, Check check, Enter enter, QWidget* parent)
    : QDialog(parent), check_(std::move(check)), enter_(std::move(enter)) {
  setObjectName(QStringLiteral("MappingDialog"));
  setWindowTitle(Q(MappingTitleText()));

  auto* intro = new QLabel(Q(offer.intro), this);
  intro->setWordWrap(true);
  offset_ = MakeField(this, "Offset", offer.offsetText);
  multiplier_ = MakeField(this, "Multiplier", offer.multiplierText);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("MappingMessage"));
  message_->setWordWrap(true);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* accept =
      AddNamedButton(buttons, Q(MappingAcceptText()), QDialogButtonBox::AcceptRole, "AcceptButton");
  accept->setDefault(true);
  QPushButton* checkButton =
      AddNamedButton(buttons, Q(MappingCheckText()), QDialogButtonBox::ActionRole, "CheckButton");
  checkButton->setAutoDefault(false);
  AddNamedButton(buttons, Q(MappingCancelText()), QDialogButtonBox::RejectRole, "CancelButton");
  connect(accept, &QPushButton::clicked, this, &MappingDialog::Take);
  connect(checkButton, &QPushButton::clicked, this, &MappingDialog::CheckEntry);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The fields' labels carry their mnemonics: Alt+V and Alt+M reach them.
  auto* form = new QFormLayout;
  auto* offsetLabel = new QLabel(QStringLiteral("&") + Q(MappingOffsetLabelText()), this);
  offsetLabel->setBuddy(offset_);
  auto* multiplierLabel = new QLabel(QStringLiteral("&") + Q(MappingMultiplierLabelText()), this);
  multiplierLabel->setBuddy(multiplier_);
  form->addRow(offsetLabel, offset_);
  form->addRow(multiplierLabel, multiplier_);
  setMinimumWidth(kMinimumWidthPixels);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(form);
  layout->addWidget(message_);
  layout->addWidget(buttons);
  setTabOrder(offset_, multiplier_);
  offset_->setFocus();
  offset_->selectAll();
}

void MappingDialog::CheckEntry() {
  const MappingEntry entry = check_(offset_->text().toStdString(), multiplier_->text().toStdString());
  ShowMessage(Q(entry.message), !entry.mapping);
}

// The panel throws nothing; what it cannot take is explained here.
void MappingDialog::Take() {
  if (const auto refusal = enter_(offset_->text().toStdString(), multiplier_->text().toStdString())) {
    ShowMessage(Q(*refusal), true);
    return;
  }
  accept();
}

// The dialog grows to hold the message; a refusal in red.
void MappingDialog::ShowMessage(const QString& text, bool refused) {
  message_->setStyleSheet(refused ? QStringLiteral("color: #b00000;") : QString());
  message_->setProperty("refused", refused);
  message_->setText(text);
  adjustSize();
}

}  // namespace ics307
