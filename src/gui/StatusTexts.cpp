/*
 * Builds the German texts the status line, its tooltip and the status file show: port faults and
 * their hints, transfers, the remote control, the emulated chip, references, settings failures,
 * rejected presets and internal errors. The StatusPart builders pair a short line for the band
 * with the full text from the matching builder of the same fault, so both tell the same thing.
 * Settings paths go through ShownName before they are quoted, presets and exception messages
 * through ShownQuote, and system details through ValidUtf8.
 */
#include "gui/StatusTexts.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <string_view>

#include "gui/ShownText.h"
#include "text/Utf8.h"
#include "text/DecimalText.h"
#include "chip/RequestRange.h"

namespace ics307 {
namespace {

// German quotation marks: „ opens low, “ closes high.
std::string Quoted(const std::string& text) { return "„" + text + "“"; }

// For example, PermissionDenied with reason "Permission denied" gives "keine Berechtigung
// (Permission denied)". An empty reason leaves only the fault's words.
std::string Reason(const LineError& error) {
  const std::string fault = LineFaultText(error.fault);
  if (error.reason.empty()) return fault;
  return fault + " (" + error.reason + ")";
}

// A preset is quoted with no more than this many characters.
constexpr std::size_t kMaxShownPreset = 12;

// The value with `decimals` digits after the point, "." whatever the locale.
std::string Fixed(double value, int decimals) {
  // to_chars rounds the double to the given decimals: Fixed(7074.1234, 3) gives "7074.123". A
  // value too long for 64 characters falls back to PlainDecimalText.
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return PlainDecimalText(value);
  return std::string(buffer, end);
}

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

std::string ShownName(const std::string& bytes) { return ShownNameText(bytes); }

std::string LineFaultText(LineFault fault) {
  switch (fault) {
    case LineFault::NoDevice: return "Gerät nicht vorhanden";
    case LineFault::PermissionDenied: return "keine Berechtigung";
    case LineFault::InUse: return "von einem anderen Programm belegt";
    case LineFault::ConsoleRefused: return "Systemkonsole, wird nicht angesteuert";
    case LineFault::NotASerialDevice: return "kein serielles Gerät";
    case LineFault::NoModemLines: return "keine Modem-Steuerleitungen (RTS/DTR)";
    case LineFault::DeviceLost: return "Gerät wurde getrennt";
    case LineFault::NotOpen: return "Port nicht geöffnet";
    case LineFault::InvalidArgument: return "ungültiger Wert";
    case LineFault::Interrupted: return "abgebrochen";
    case LineFault::Other: return "sonstiger Fehler";
  }
  // Reached only by a value outside the enumerators, since every case returns.
  return "unbekannter Fehler";
}

std::string RemoteControlText(const std::string& endpoint, int clients) {
  // 0 gives "keine Verbindung", 1 gives "1 Verbindung", and 3 gives "3 Verbindungen".
  const std::string connections = clients == 0   ? std::string("keine Verbindung")
                                  : clients == 1 ? std::string("1 Verbindung")
                                                 : Number(clients) + " Verbindungen";
  return "Fernsteuerung an " + endpoint + ", " + connections;
}

std::string RemoteStartText(KHz khz) {
  return "Frequenz abgefragt, noch nichts programmiert: Start auf " + Number(khz.count()) + " kHz.";
}

std::string PortReadyText(const std::string& port) {
  return "Port " + Quoted(port) + ": offen und bereit.";
}

std::string PortOpeningText(const std::string& port) {
  return "Port " + Quoted(port) + " wird geöffnet …";
}

// Only these three faults carry a hint. Every other fault gives "", and PortOpenFailedText then
// adds nothing.
std::string PortFaultHintText(LineFault fault) {
  switch (fault) {
    case LineFault::PermissionDenied:
      return "Der Benutzer braucht Lese- und Schreibrecht am Port: unter Debian und Ubuntu die "
             "Gruppe dialout (sudo adduser $USER dialout, danach neu anmelden).";
    case LineFault::InUse:
      return "Ein anderes Programm hält den Port: ein zweites ics307, ein Terminalprogramm oder "
             "ModemManager, der neue Adapter einige Sekunden lang abfragt (eine udev-Regel mit "
             "ENV{ID_MM_DEVICE_IGNORE}=\"1\" hält ihn fern).";
    case LineFault::NoDevice:
      return "Ist der Adapter eingesteckt und der Name richtig? Ein CH340- oder CP210x-Adapter, "
             "der gleich nach dem Einstecken verschwindet, wurde von brltty übernommen (Paket "
             "brltty entfernen).";
    default:
      return {};
  }
}

std::string PortOpenFailedText(const std::string& port, const LineError& error) {
  std::string text = "Port " + Quoted(port) + " lässt sich nicht öffnen: " + Reason(error) +
                     ". Neuer Versuch bei der nächsten Änderung.";
  if (const std::string hint = PortFaultHintText(error.fault); !hint.empty()) {
    text += ' ' + hint;
  }
  return text;
}

std::string TransferFailedText(const std::string& port, const LineError& error) {
  // error.operation is put in as it comes.
  return "Übertragung fehlgeschlagen bei " + error.operation + " an Port " + Quoted(port) + ": " +
         Reason(error) + ". Neuer Versuch bei der nächsten Änderung.";
}

std::string TransferRunningText() { return "Übertragung läuft …"; }

std::string TransferTookText(long long milliseconds) {
  return "(Übertragung " + Number(milliseconds) + " ms)";
}

std::string EmulatedChipText(std::optional<long long> clk2TenthsKHz, bool protocolFault) {
  if (!clk2TenthsKHz) return "Emulierter Chip: noch nicht programmiert.";
  // The value is in tenths of kHz: 70745 is shown as 7074.5 kHz.
  std::string text = "Emulierter Chip: liefert " +
                     PlainDecimalText(static_cast<double>(*clk2TenthsKHz) / 10.0) + " kHz an CLK2.";
  if (protocolFault) text += " Achtung: Protokollfehler.";
  return text;
}

std::string EmulatedChipFineText(std::optional<double> clk2KHz, bool protocolFault) {
  if (!clk2KHz) return "Emulierter Chip: noch nicht programmiert.";
  // Rounds to whole Hz first and then shows three decimals: 7074.12349 kHz becomes 7074123 Hz and
  // then "7074.123", always with ".".
  const double hz = static_cast<double>(std::llround(*clk2KHz * 1000.0));
  std::string text = "Emulierter Chip: liefert " + Fixed(hz / 1000.0, 3) + " kHz an CLK2.";
  if (protocolFault) text += " Achtung: Protokollfehler auf den Leitungen.";
  return text;
}

std::string CalibrateActionText() { return "Kalibrieren …"; }
std::string FineTuningActionText() { return "Feinabstimmung"; }

std::string CalibratedReferenceText(double referenceKHz) {
  return "Kalibrierte Referenz " + PlainDecimalText(referenceKHz) + " kHz";
}

std::string GivenReferenceText(double referenceKHz) {
  return "Referenz " + PlainDecimalText(referenceKHz) + " kHz (--reference-khz)";
}

std::string UnusableStoredReferenceText(const std::string& file) {
  return "Gespeicherte Referenz in " + Quoted(file) +
         " ist unbrauchbar; es gilt der Quarz mit 20000 kHz.";
}

std::string SettingsNotSavedText(const std::string& reason) {
  return "Einstellung nicht gespeichert: " + reason;
}

namespace {

// What is wrong with the settings file, in a few words.
std::string SettingsProblemText(const SettingsProblem& p) {
  using Reason = SettingsProblem::Reason;
  // Built for every reason, though only the NUL, UTF-8, control character, INI and quote cases put
  // it in.
  const std::string line = Number(p.line);
  switch (p.reason) {
    case Reason::Directory: return "ist ein Verzeichnis, keine Datei";
    case Reason::Device: return "ist ein Gerät, keine Datei";
    case Reason::Fifo: return "ist eine benannte Pipe, keine Datei";
    case Reason::Socket: return "ist ein Socket, keine Datei";
    case Reason::OtherKind: return "ist keine gewöhnliche Datei";
    case Reason::LinkLoop: return "führt über Verweise im Kreis";
    case Reason::TooLarge: return "ist viel zu groß für eine Einstellungsdatei";
    case Reason::Utf16: return "ist als UTF-16 gespeichert, nicht als UTF-8";
    case Reason::NulBytes: return "enthält NUL-Bytes (Zeile " + line + ")";
    case Reason::NotUtf8: return "enthält Bytes, die kein UTF-8-Text sind (Zeile " + line + ")";
    case Reason::ControlCharacter: return "enthält ein Steuerzeichen (Zeile " + line + ")";
    case Reason::NotIni: return "Zeile " + line + " ist keine INI-Zeile";
    case Reason::OpenQuote: return "ein Anführungszeichen in Zeile " + line + " wird nicht geschlossen";
    case Reason::SystemError: return "ist nicht lesbar: " + ValidUtf8(p.detail);
  }
  // Reached only by a reason outside the enumerators.
  return "ist nicht lesbar";
}

}  // namespace

namespace {

std::string SystemWords(const std::string& detail) { return " (" + ValidUtf8(detail) + ")"; }

// Why a change was not written, in a few words.
std::string NotSavedReason(const SettingsFailure& f) {
  using Cause = SettingsFailure::Cause;
  // Both paths go through ShownName, so control or bad bytes in them show escaped.
  const std::string file = "Einstellungsdatei " + Quoted(ShownName(f.path));
  const std::string lockFile = "die Sperrdatei " + Quoted(ShownName(f.lockPath));
  switch (f.cause) {
    case Cause::Unusable:
      // Unusable without a problem breaks out to the generic "lässt sich nicht schreiben" text at
      // the end.
      if (f.problem) return file + " " + SettingsProblemText(*f.problem) + "; sie bleibt unverändert.";
      break;
    case Cause::NoFolder:
      return "der Ordner für " + file + " lässt sich nicht anlegen" + SystemWords(f.detail) + ".";
    case Cause::LockHeld: {
      // The wait is cut to whole seconds and shown as at least 1: 300 ms gives "seit 1 s", and 2.7
      // s gives "seit 2 s".
      const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(f.waited).count();
      return file + " ist seit " + Number(seconds < 1 ? 1 : seconds) +
             " s von einem anderen Programm gesperrt. Neuer Versuch bei der nächsten Änderung.";
    }
    case Cause::LockIsLink:
      return lockFile + " ist ein Verweis und wird nicht benutzt; bitte löschen.";
    case Cause::LockNotAFile:
      return lockFile + " ist keine gewöhnliche Datei und wird nicht geöffnet; bitte löschen.";
    case Cause::LockForeign:
      return lockFile + " gehört einem anderen Benutzer (Benutzer-ID " + Number(f.lockOwner) +
             "); bitte löschen.";
    case Cause::LockFailed: return file + " lässt sich nicht sperren" + SystemWords(f.detail) + ".";
    case Cause::WriteProtected:
      return file + " ist schreibgeschützt (der Besitzer hat kein Schreibrecht) und bleibt unverändert.";
    case Cause::NotWritten: break;
  }
  // Reached by NotWritten, by Unusable without a problem, and by any cause outside the cases.
  return file + " lässt sich nicht schreiben" + SystemWords(f.detail) + ".";
}

}  // namespace

std::string SettingsNotSavedText(const SettingsFailure& failure) {
  return "Einstellung nicht gespeichert: " + NotSavedReason(failure);
}

std::string SettingsUnusableText(const std::string& file, const SettingsProblem& problem) {
  return "Einstellungsdatei " + Quoted(file) + " " + SettingsProblemText(problem) +
         ": es gelten die eingebauten Werte, die Datei bleibt unverändert (verschieben oder "
         "löschen, dann wird sie neu angelegt).";
}

std::string VcoOutOfRangeText(double vcoKHz) {
  // The VCO is rounded to whole kHz, so 412345.6 gives 412346. The chip's range is fixed in the
  // text.
  return "Hinweis: VCO " + Number(std::llround(vcoKHz)) +
         " kHz liegt außerhalb 55000–400000 kHz des Chips; das Wort wurde trotzdem gesendet.";
}

std::string PresetRejectedText(const std::string& button, const std::string& presetText,
                               const PresetReading& reading, KHz sliderValue, KHz low,
                               KHz high) {
  std::string what;
  switch (reading.rejection) {
    case PresetRejection::Empty: what = "Die Vorgabe ist leer."; break;
    case PresetRejection::NotANumber:
      // The preset is quoted with at most 12 characters, and characters that cannot be shown
      // become blanks.
      what = Quoted(ShownQuote(presetText, kMaxShownPreset)) + " ist keine Zahl.";
      break;
    case PresetRejection::OutOfRange:
      // Names the value the reading found, not the preset's text.
      what = Number(reading.outOfRangeValue.count()) + " kHz liegt außerhalb des Bereichs.";
      break;
    case PresetRejection::Beyond16Bit:
      what = Quoted(ShownQuote(presetText, kMaxShownPreset)) + " ist zu groß (mehr als 16 Bit).";
      break;
    case PresetRejection::None: what = "Die Vorgabe ist gültig."; break;
  }
  // Every message ends with the allowed range and the unchanged slider value, for example "…:
  // „abc“ ist keine Zahl. Erlaubt sind 1000 bis 30000 kHz; Schieber bleibt bei 7074 kHz." The
  // button text goes in as it is.
  return button + ": " + what + " Erlaubt sind " + Number(low.count()) + " bis " +
         Number(high.count()) + " kHz; Schieber bleibt bei " +
         Number(sliderValue.count()) + " kHz.";
}

std::string InternalErrorText(const std::string& what) { return "Interner Fehler: " + what; }

std::string UnknownInternalErrorText() { return InternalErrorText("unbekannte Ausnahme"); }

StatusPart PortReadyStatus(const std::string& port, const std::string& shortPort) {
  // Without a short name the band's line names no port, while the full text still names the whole
  // port.
  const std::string line =
      shortPort.empty() ? std::string("Port offen und bereit.") : PortReadyText(shortPort);
  return {line, PortReadyText(port)};
}

StatusPart PortOpenFailedStatus(const std::string& port, const std::string& shortPort,
                                const LineError& error) {
  // The leading space keeps the line right either way: "Port „ttyUSB0“ nicht geöffnet: …" or "Port
  // nicht geöffnet: …".
  const std::string named = shortPort.empty() ? std::string() : ' ' + Quoted(shortPort);
  return {"Port" + named + " nicht geöffnet: " + LineFaultText(error.fault) + ".",
          PortOpenFailedText(port, error)};
}

StatusPart TransferFailedStatus(const std::string& port, const std::string& shortPort,
                                const LineError& error) {
  const std::string named = shortPort.empty() ? std::string() : " an " + Quoted(shortPort);
  return {"Senden" + named + " gescheitert (" + error.operation + "): " +
              LineFaultText(error.fault) + ".",
          TransferFailedText(port, error)};
}

StatusPart VcoOutOfRangeStatus(double vcoKHz) {
  // A shorter form of the same notice for the band. The full text keeps the longer wording.
  return {"Hinweis: VCO " + Number(std::llround(vcoKHz)) +
              " kHz außerhalb 55000–400000 kHz; Wort trotzdem gesendet.",
          VcoOutOfRangeText(vcoKHz)};
}

StatusPart InternalErrorStatus(const std::string& what) {
  // The band's line quotes at most 24 characters of the exception's message. The full text keeps
  // all of it, passed through ValidUtf8.
  constexpr std::size_t kMaxShownWhat = 24;
  return {InternalErrorText(ShownQuote(what, kMaxShownWhat)), InternalErrorText(ValidUtf8(what))};
}

}  // namespace ics307
