#pragma once

#include <optional>
#include <string>

#include <QString>

#include "chiplink/LineStatus.h"
#include "settings/SettingsProblem.h"
#include "tuning/PresetReader.h"
#include "window/StatusPart.h"

namespace ics307 {

// Every German text of the window's status line, in one place.

// A name from outside (a device path) as the window can show it: UTF-8 text
// as it is, but control characters (a terminal's escape sequences) as \xNN;
// a name that is not UTF-8 byte by byte, every byte outside printable ASCII
// as \xNN. Nothing is lost or replaced by a question mark.
QString ShownName(const std::string& bytes);

// What went wrong with a line operation, in a few words ("keine Berechtigung").
QString LineFaultText(LineFault fault);

// "Port „COM1:“: offen und bereit."
QString PortReadyText(const QString& port);
// Until the engine's thread has opened the port: "Port „COM1:“ wird geöffnet …"
QString PortOpeningText(const QString& port);
// Where the port could not be opened for one of the causes users meet most
// (no access, held by another program, no such device): what to check, the
// likely cause first. Empty for the other faults.
QString PortFaultHintText(LineFault fault);
// OPENCOM failed: the port, the cause, the system's own words and the hint.
QString PortOpenFailedText(const QString& port, const LineError& error);
// A line operation of a transfer failed: which one, on which port, why.
QString TransferFailedText(const QString& port, const LineError& error);

// After the port's state while a slow transfer runs: "Übertragung läuft …"
QString TransferRunningText();
// After the port's state once a slow transfer is done: "(Übertragung 87 ms)"
QString TransferTookText(long long milliseconds);

// The built-in chip: not yet programmed (empty) or the CLK2 it now delivers,
// in units of 0.1 kHz.
QString EmulatedChipText(std::optional<long long> clk2TenthsKHz, bool protocolFault);

// The same in fine tuning: the CLK2 it now delivers, kHz, shown to the Hz.
QString EmulatedChipFineText(std::optional<double> clk2KHz, bool protocolFault);

// The context menu's entries: the calibration dialog, and fine tuning.
QString CalibrateActionText();
QString FineTuningActionText();

// The reference in use when it is not the board's 20000 kHz crystal:
// "Kalibrierte Referenz 20000.6 kHz" (stored), or given on the command line.
QString CalibratedReferenceText(double referenceKHz);
QString GivenReferenceText(double referenceKHz);
// The settings file holds a reference that cannot be used; the board's crystal stands in.
QString UnusableStoredReferenceText(const QString& file);
// Writing the settings file failed; `reason` names the file and the cause.
QString SettingsNotSavedText(const QString& reason);
// The settings file cannot be used: the window runs on its built-in values
// and leaves the file as it is.
QString SettingsUnusableText(const QString& file, const SettingsProblem& problem);

// The chosen setting runs the VCO outside the chip's 55..400 MHz.
QString VcoOutOfRangeText(double vcoKHz);

// A preset that cannot be set: which button, what was wrong, what is allowed,
// and where the slider stays.
QString PresetRejectedText(const QString& button, const QString& presetText,
                           const PresetReading& reading, int sliderValue);

// Radio programs may set the frequency (--listen): where, and how many are
// connected: "Fernsteuerung an 127.0.0.1:4532, 2 Verbindungen"
QString RemoteControlText(const QString& endpoint, int clients);

// Something unexpected escaped a handler; the window goes on.
QString InternalErrorText(const QString& what);
// The same when what escaped was no std::exception.
QString UnknownInternalErrorText();

// The same texts as StatusParts: the full text as above with the port's
// whole name (`port`), and a line for the band with `shortPort` (the last
// part of its name, cut to fit; empty: no name at all) and the fault in
// German words only.
StatusPart PortReadyStatus(const QString& port, const QString& shortPort);
StatusPart PortOpenFailedStatus(const QString& port, const QString& shortPort, const LineError& error);
StatusPart TransferFailedStatus(const QString& port, const QString& shortPort, const LineError& error);
StatusPart VcoOutOfRangeStatus(double vcoKHz);
StatusPart InternalErrorStatus(const QString& what);

}  // namespace ics307
