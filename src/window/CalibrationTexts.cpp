#include "window/CalibrationTexts.h"

#include <cmath>

#include "text/DecimalText.h"
#include "tuning/ReadoutText.h"

namespace ics307 {
namespace {

QString KHz(double value) { return QString::fromStdString(PlainDecimalText(value)) + QStringLiteral(" kHz"); }

}  // namespace

QString CalibrationTitleText() { return QStringLiteral("Referenz kalibrieren"); }

// CLK2 to the Hz, as the fine readouts show it and a counter can compare it.
QString CalibrationSetText(int requestKHz, double clk2KHz, double referenceKHz) {
  const QString clk2 = QString::fromStdString(FineAchievedReadoutText(clk2KHz)).trimmed();
  return QStringLiteral("Der Chip ist auf %1 kHz eingestellt: CLK2 rechnerisch %2 kHz bei einer "
                        "Referenz von %3. Bitte CLK2 mit dem Frequenzzähler messen.")
      .arg(requestKHz)
      .arg(clk2, KHz(referenceKHz));
}

QString CalibrationNotProgrammedText() {
  return QStringLiteral("Der Chip wurde noch nicht programmiert: erst eine Frequenz einstellen, "
                        "dann CLK2 messen.");
}

QString CalibrationMeasuredLabelText() { return QStringLiteral("Gemessen (kHz):"); }
QString CalibrationAcceptText() { return QStringLiteral("Kalibrieren"); }
QString CalibrationResetText() { return QStringLiteral("Kalibrierung löschen"); }
QString CalibrationCancelText() { return QStringLiteral("Abbrechen"); }

QString MeasuredNotANumberText(const QString& text) {
  return QStringLiteral("„%1“ ist keine Zahl; bitte kHz mit Komma oder Punkt angeben (z. B. 7000,21).")
      .arg(text.left(24));
}

QString CalibrationRefusedText(const Calibration& calibration) {
  switch (calibration.outcome) {
    case Calibration::Outcome::MeasuredNotPositive:
      return QStringLiteral("Der Messwert muss über 0 kHz liegen.");
    case Calibration::Outcome::VcoOutOfRange:
      return QStringLiteral("Bei %1 kHz läuft der VCO mit %2 außerhalb 55–400 MHz und rastet womöglich "
                            "nicht ein; bitte ab 2750 kHz messen.")
          .arg(QString::fromStdString(calibration.set.requestedReadout), KHz(calibration.set.setting.VcoKHz));
    case Calibration::Outcome::ReferenceOutOfRange:
      if (!std::isfinite(calibration.referenceKHz)) {
        return QStringLiteral("Daraus ergäbe sich eine unendlich große Referenz, außerhalb "
                              "5000–27000 kHz des Chips; bitte Einstellung und Messwert prüfen.");
      }
      return QStringLiteral("Daraus ergäbe sich eine Referenz von %1, außerhalb 5000–27000 kHz des "
                            "Chips; bitte Einstellung und Messwert prüfen.")
          .arg(KHz(calibration.referenceKHz));
    case Calibration::Outcome::Calibrated: break;
  }
  return QString();
}

}  // namespace ics307
