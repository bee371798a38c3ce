#include "window/StatusTexts.h"

#include <cmath>

#include <QList>

#include "text/DecimalText.h"
#include "tuning/RequestRange.h"

namespace ics307 {
namespace {

// \xNN for a byte or a character below 256, \uNNNN above.
QString Escaped(char32_t c) {
  const bool small = c < 0x100;
  return (small ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
         QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(small ? 2 : 4, u'0');
}

// Byte by byte: printable ASCII as is, everything else as \xNN.
QString ShownBytes(const std::string& bytes) {
  QString shown;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= 0x20 && byte < 0x7F ? QString(QLatin1Char(c)) : Escaped(byte);
  }
  return shown;
}

QString Quoted(const QString& text) { return QStringLiteral("„") + text + QStringLiteral("“"); }

QString Reason(const LineError& error) {
  const QString fault = LineFaultText(error.fault);
  if (error.reason.empty()) return fault;
  return fault + QStringLiteral(" (") + QString::fromStdString(error.reason) + QStringLiteral(")");
}

// A text from outside as a message quotes it: control characters shown as
// blanks and long texts shortened, so the status line keeps to its band.
QString Shown(const QString& text, qsizetype maxShown) {
  QString shown;
  for (QChar c : text) shown += c.isPrint() ? c : QChar(u' ');
  if (shown.size() > maxShown) shown = shown.left(maxShown) + QStringLiteral("…");
  return shown;
}

// A preset is quoted with no more than this many characters.
constexpr qsizetype kMaxShownPreset = 12;

}  // namespace

QString ShownName(const std::string& bytes) {
  const QByteArray raw = QByteArray::fromStdString(bytes);
  const QString decoded = QString::fromUtf8(raw);
  if (decoded.toUtf8() != raw) return ShownBytes(bytes);
  QString shown;
  for (const uint code : decoded.toUcs4()) {
    const auto c = static_cast<char32_t>(code);
    shown += QChar::isPrint(c) ? QString::fromUcs4(&c, 1) : Escaped(c);
  }
  return shown;
}

QString LineFaultText(LineFault fault) {
  switch (fault) {
    case LineFault::NoDevice: return QStringLiteral("Gerät nicht vorhanden");
    case LineFault::PermissionDenied: return QStringLiteral("keine Berechtigung");
    case LineFault::InUse: return QStringLiteral("von einem anderen Programm belegt");
    case LineFault::ConsoleRefused: return QStringLiteral("Systemkonsole, wird nicht angesteuert");
    case LineFault::NotASerialDevice: return QStringLiteral("kein serielles Gerät");
    case LineFault::NoModemLines: return QStringLiteral("keine Modem-Steuerleitungen (RTS/DTR)");
    case LineFault::DeviceLost: return QStringLiteral("Gerät wurde getrennt");
    case LineFault::NotOpen: return QStringLiteral("Port nicht geöffnet");
    case LineFault::InvalidArgument: return QStringLiteral("ungültiger Wert");
    case LineFault::Interrupted: return QStringLiteral("abgebrochen");
    case LineFault::Other: return QStringLiteral("sonstiger Fehler");
  }
  return QStringLiteral("unbekannter Fehler");
}

QString RemoteControlText(const QString& endpoint, int clients) {
  const QString connections = clients == 0   ? QStringLiteral("keine Verbindung")
                              : clients == 1 ? QStringLiteral("1 Verbindung")
                                             : QStringLiteral("%1 Verbindungen").arg(clients);
  return QStringLiteral("Fernsteuerung an %1, %2").arg(endpoint, connections);
}

QString PortReadyText(const QString& port) {
  return QStringLiteral("Port %1: offen und bereit.").arg(Quoted(port));
}

QString PortOpeningText(const QString& port) {
  return QStringLiteral("Port %1 wird geöffnet …").arg(Quoted(port));
}

QString PortFaultHintText(LineFault fault) {
  switch (fault) {
    case LineFault::PermissionDenied:
      return QStringLiteral(
          "Der Benutzer braucht Lese- und Schreibrecht am Port: unter Debian und Ubuntu die "
          "Gruppe dialout (sudo adduser $USER dialout, danach neu anmelden).");
    case LineFault::InUse:
      return QStringLiteral(
          "Ein anderes Programm hält den Port: ein zweites ics307, ein Terminalprogramm oder "
          "ModemManager, der neue Adapter einige Sekunden lang abfragt (eine udev-Regel mit "
          "ENV{ID_MM_DEVICE_IGNORE}=\"1\" hält ihn fern).");
    case LineFault::NoDevice:
      return QStringLiteral(
          "Ist der Adapter eingesteckt und der Name richtig? Ein CH340- oder CP210x-Adapter, "
          "der gleich nach dem Einstecken verschwindet, wurde von brltty übernommen (Paket "
          "brltty entfernen).");
    default:
      return {};
  }
}

QString PortOpenFailedText(const QString& port, const LineError& error) {
  QString text =
      QStringLiteral("Port %1 lässt sich nicht öffnen: %2. Neuer Versuch bei der nächsten Änderung.")
          .arg(Quoted(port), Reason(error));
  if (const QString hint = PortFaultHintText(error.fault); !hint.isEmpty()) {
    text += QLatin1Char(' ') + hint;
  }
  return text;
}

QString TransferFailedText(const QString& port, const LineError& error) {
  return QStringLiteral("Übertragung fehlgeschlagen bei %1 an Port %2: %3. Neuer Versuch bei der nächsten Änderung.")
      .arg(QString::fromStdString(error.operation), Quoted(port), Reason(error));
}

QString TransferRunningText() { return QStringLiteral("Übertragung läuft …"); }

QString TransferTookText(long long milliseconds) {
  return QStringLiteral("(Übertragung %1 ms)").arg(milliseconds);
}

QString EmulatedChipText(std::optional<long long> clk2TenthsKHz, bool protocolFault) {
  if (!clk2TenthsKHz) return QStringLiteral("Emulierter Chip: noch nicht programmiert.");
  QString text = QStringLiteral("Emulierter Chip: liefert %1 kHz an CLK2.")
                     .arg(QString::fromStdString(
                         PlainDecimalText(static_cast<double>(*clk2TenthsKHz) / 10.0)));
  if (protocolFault) text += QStringLiteral(" Achtung: Protokollfehler.");
  return text;
}

QString EmulatedChipFineText(std::optional<double> clk2KHz, bool protocolFault) {
  if (!clk2KHz) return QStringLiteral("Emulierter Chip: noch nicht programmiert.");
  const double hz = static_cast<double>(std::llround(*clk2KHz * 1000.0));
  QString text = QStringLiteral("Emulierter Chip: liefert %1 kHz an CLK2.")
                     .arg(QString::number(hz / 1000.0, 'f', 3));
  if (protocolFault) text += QStringLiteral(" Achtung: Protokollfehler auf den Leitungen.");
  return text;
}

QString CalibrateActionText() { return QStringLiteral("Kalibrieren …"); }
QString FineTuningActionText() { return QStringLiteral("Feinabstimmung"); }

QString CalibratedReferenceText(double referenceKHz) {
  return QStringLiteral("Kalibrierte Referenz %1 kHz")
      .arg(QString::fromStdString(PlainDecimalText(referenceKHz)));
}

QString GivenReferenceText(double referenceKHz) {
  return QStringLiteral("Referenz %1 kHz (--reference-khz)")
      .arg(QString::fromStdString(PlainDecimalText(referenceKHz)));
}

QString UnusableStoredReferenceText(const QString& file) {
  return QStringLiteral("Gespeicherte Referenz in %1 ist unbrauchbar; es gilt der Quarz mit 20000 kHz.")
      .arg(Quoted(file));
}

QString SettingsNotSavedText(const QString& reason) {
  return QStringLiteral("Einstellung nicht gespeichert: %1").arg(reason);
}

namespace {

QString InLine(const char* what, int line) {
  return QString::fromUtf8(what).arg(line);
}

// What is wrong with the settings file, in a few words.
QString SettingsProblemText(const SettingsProblem& p) {
  using Reason = SettingsProblem::Reason;
  switch (p.reason) {
    case Reason::Directory: return QStringLiteral("ist ein Verzeichnis, keine Datei");
    case Reason::Device: return QStringLiteral("ist ein Gerät, keine Datei");
    case Reason::Fifo: return QStringLiteral("ist eine benannte Pipe, keine Datei");
    case Reason::Socket: return QStringLiteral("ist ein Socket, keine Datei");
    case Reason::OtherKind: return QStringLiteral("ist keine gewöhnliche Datei");
    case Reason::LinkLoop: return QStringLiteral("führt über Verweise im Kreis");
    case Reason::TooLarge: return QStringLiteral("ist viel zu groß für eine Einstellungsdatei");
    case Reason::Utf16: return QStringLiteral("ist als UTF-16 gespeichert, nicht als UTF-8");
    case Reason::NulBytes: return InLine("enthält NUL-Bytes (Zeile %1)", p.line);
    case Reason::NotUtf8: return InLine("enthält Bytes, die kein UTF-8-Text sind (Zeile %1)", p.line);
    case Reason::ControlCharacter: return InLine("enthält ein Steuerzeichen (Zeile %1)", p.line);
    case Reason::NotIni: return InLine("Zeile %1 ist keine INI-Zeile", p.line);
    case Reason::OpenQuote: return InLine("ein Anführungszeichen in Zeile %1 wird nicht geschlossen", p.line);
    case Reason::SystemError:
      return QStringLiteral("ist nicht lesbar: %1").arg(QString::fromLocal8Bit(p.detail));
  }
  return QStringLiteral("ist nicht lesbar");
}

}  // namespace

QString SettingsUnusableText(const QString& file, const SettingsProblem& problem) {
  return QStringLiteral("Einstellungsdatei %1 %2: es gelten die eingebauten Werte, die Datei bleibt "
                        "unverändert (verschieben oder löschen, dann wird sie neu angelegt).")
      .arg(Quoted(file), SettingsProblemText(problem));
}

QString VcoOutOfRangeText(double vcoKHz) {
  return QStringLiteral("Hinweis: VCO %1 kHz liegt außerhalb 55000–400000 kHz des Chips; das Wort wurde trotzdem gesendet.")
      .arg(std::llround(vcoKHz));
}

QString PresetRejectedText(const QString& button, const QString& presetText,
                           const PresetReading& reading, int sliderValue) {
  QString what;
  switch (reading.rejection) {
    case PresetRejection::Empty: what = QStringLiteral("Die Vorgabe ist leer."); break;
    case PresetRejection::NotANumber:
      what = QStringLiteral("%1 ist keine Zahl.").arg(Quoted(Shown(presetText, kMaxShownPreset)));
      break;
    case PresetRejection::OutOfRange:
      what = QStringLiteral("%1 kHz liegt außerhalb des Bereichs.").arg(reading.outOfRangeValue);
      break;
    case PresetRejection::Beyond16Bit:
      what = QStringLiteral("%1 ist zu groß (mehr als 16 Bit).").arg(Quoted(Shown(presetText, kMaxShownPreset)));
      break;
    case PresetRejection::None: what = QStringLiteral("Die Vorgabe ist gültig."); break;
  }
  return QStringLiteral("%1: %2 Erlaubt sind %3 bis %4 kHz; Schieber bleibt bei %5 kHz.")
      .arg(button, what)
      .arg(kMinRequestKHz)
      .arg(kMaxRequestKHz)
      .arg(sliderValue);
}

QString InternalErrorText(const QString& what) {
  return QStringLiteral("Interner Fehler: %1").arg(what);
}

QString UnknownInternalErrorText() { return InternalErrorText(QStringLiteral("unbekannte Ausnahme")); }

StatusPart PortReadyStatus(const QString& port, const QString& shortPort) {
  const QString line = shortPort.isEmpty() ? QStringLiteral("Port offen und bereit.")
                                           : PortReadyText(shortPort);
  return {line, PortReadyText(port)};
}

StatusPart PortOpenFailedStatus(const QString& port, const QString& shortPort,
                                const LineError& error) {
  const QString named = shortPort.isEmpty() ? QString() : QLatin1Char(' ') + Quoted(shortPort);
  return {QStringLiteral("Port%1 nicht geöffnet: %2.").arg(named, LineFaultText(error.fault)),
          PortOpenFailedText(port, error)};
}

StatusPart TransferFailedStatus(const QString& port, const QString& shortPort,
                                const LineError& error) {
  const QString named = shortPort.isEmpty() ? QString() : QStringLiteral(" an ") + Quoted(shortPort);
  return {QStringLiteral("Senden%1 gescheitert (%2): %3.")
              .arg(named, QString::fromStdString(error.operation), LineFaultText(error.fault)),
          TransferFailedText(port, error)};
}

StatusPart VcoOutOfRangeStatus(double vcoKHz) {
  return {QStringLiteral("Hinweis: VCO %1 kHz außerhalb 55000–400000 kHz; Wort trotzdem gesendet.")
              .arg(std::llround(vcoKHz)),
          VcoOutOfRangeText(vcoKHz)};
}

StatusPart InternalErrorStatus(const QString& what) {
  constexpr qsizetype kMaxShownWhat = 24;
  return {InternalErrorText(Shown(what, kMaxShownWhat)), InternalErrorText(what)};
}

}  // namespace ics307
