#include "qt/MemoryDialog.h"

#include <utility>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/Widgets.h"

namespace ics307 {
namespace {

constexpr int kMinimumWidthPixels = 380;

}  // namespace

MemoryDialog::MemoryDialog(const MemoryOffer& offer, Enter enter, QWidget* parent)
    : QDialog(parent), enter_(std::move(enter)) {
  setObjectName(QStringLiteral("MemoryDialog"));
  setWindowTitle(Q(offer.title));

  auto* intro = new QLabel(Q(offer.intro), this);
  intro->setWordWrap(true);
  QWidget* field = nullptr;
  if (offer.kind == MemoryOffer::Kind::Store) {
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("MemoryName"));
    field = name_;
  } else {
    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("MemoryChoice"));
    for (const std::string& name : offer.names) choice_->addItem(Q(name));
    field = choice_;
  }
  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("MemoryError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #b00000;"));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* accept =
      AddNamedButton(buttons, Q(offer.accept), QDialogButtonBox::AcceptRole, "MemoryAcceptButton");
  accept->setDefault(true);
  accept->setEnabled(offer.kind == MemoryOffer::Kind::Store || !offer.names.empty());
  buttons->addButton(Q(offer.cancel), QDialogButtonBox::RejectRole);
  connect(accept, &QPushButton::clicked, this, &MemoryDialog::Accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(Q(offer.label), field);
  setMinimumWidth(kMinimumWidthPixels);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(form);
  layout->addWidget(error_);
  layout->addWidget(buttons);
  field->setFocus();
}

// The panel throws nothing; what it cannot take is explained here, and the
// dialog grows to hold it.
void MemoryDialog::Accept() {
  const QString name = name_ != nullptr ? name_->text() : choice_->currentText();
  if (const auto refusal = enter_(name.toStdString())) {
    error_->setText(Q(*refusal));
    adjustSize();
    return;
  }
  error_->clear();
  accept();
}

}  // namespace ics307
