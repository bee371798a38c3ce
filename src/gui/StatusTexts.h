#pragma once

#include <optional>
#include <string>

#include "link/LineStatus.h"
#include "settings/SettingsFailure.h"
#include "settings/SettingsProblem.h"
#include "chip/PresetReader.h"
#include "chip/RequestRange.h"
#include "gui/StatusPart.h"

namespace ics307 {

// Every German text of the window's status line, in one place, as UTF-8.

// A name from outside (a device path) as the window can show it: UTF-8 text
// as it is, but control and format characters (a terminal's escape
// sequences, a bidi override) as \xNN or \uNNNN;
// a name that is not UTF-8 byte by byte, every byte outside printable ASCII
// as \xNN. Nothing is lost or replaced by a question mark.
std::string ShownName(const std::string& bytes);

// What went wrong with a line operation, in a few words ("keine Berechtigung").
std::string LineFaultText(LineFault fault);

// "Port „COM1:“: offen und bereit."
std::string PortReadyText(const std::string& port);
// Until the engine's thread has opened the port: "Port „COM1:“ wird geöffnet …"
std::string PortOpeningText(const std::string& port);
// Where the port could not be opened for one of the causes users meet most
// (no access, held by another program, no such device): what to check, the
// likely cause first. Empty for the other faults.
std::string PortFaultHintText(LineFault fault);
// OPENCOM failed: the port, the cause, the system's own words and the hint.
std::string PortOpenFailedText(const std::string& port, const LineError& error);
// A line operation of a transfer failed: which one, on which port, why.
std::string TransferFailedText(const std::string& port, const LineError& error);

// After the port's state while a slow transfer runs: "Übertragung läuft …"
std::string TransferRunningText();
// After the port's state once a slow transfer is done: "(Übertragung 87 ms)"
std::string TransferTookText(long long milliseconds);

// The built-in chip: not yet programmed (empty) or the CLK2 it now delivers,
// in units of 0.1 kHz.
std::string EmulatedChipText(std::optional<long long> clk2TenthsKHz, bool protocolFault);

// The same in fine tuning: the CLK2 it now delivers, kHz, shown to the Hz.
std::string EmulatedChipFineText(std::optional<double> clk2KHz, bool protocolFault);

// The context menu's entries: the calibration dialog, and fine tuning.
std::string CalibrateActionText();
std::string FineTuningActionText();

// The reference in use when it is not the board's 20000 kHz crystal:
// "Kalibrierte Referenz 20000.6 kHz" (stored), or given on the command line.
std::string CalibratedReferenceText(double referenceKHz);
std::string GivenReferenceText(double referenceKHz);
// The settings file holds a reference that cannot be used; the board's crystal stands in.
std::string UnusableStoredReferenceText(const std::string& file);
// A change was not written to the settings file: which file, why, and what
// to do, in German (the system's own words in brackets).
std::string SettingsNotSavedText(const SettingsFailure& failure);
// The settings file cannot be used: the window runs on its built-in values
// and leaves the file as it is.
std::string SettingsUnusableText(const std::string& file, const SettingsProblem& problem);

// The chosen setting runs the VCO outside the chip's 55..400 MHz.
std::string VcoOutOfRangeText(double vcoKHz);

// A preset that cannot be set: which button, what was wrong, what is allowed
// (the slider's range, low..high kHz), and where the slider stays.
std::string PresetRejectedText(const std::string& button, const std::string& presetText,
                               const PresetReading& reading, KHz sliderValue,
                               KHz low = kMinRequestKHz, KHz high = kMaxRequestKHz);

// Radio programs may set the frequency (--listen): where, and how many are
// connected: "Fernsteuerung an 127.0.0.1:4532, 2 Verbindungen"
std::string RemoteControlText(const std::string& endpoint, int clients);
// A radio program read the frequency before anything was programmed: the
// window programs the frequency it starts on, `khz`, and answers that.
std::string RemoteStartText(KHz khz);

// Something unexpected escaped a handler; the window goes on.
std::string InternalErrorText(const std::string& what);
// The same when what escaped was no std::exception.
std::string UnknownInternalErrorText();

// The same texts as StatusParts: the full text as above with the port's
// whole name (`port`), and a line for the band with `shortPort` (the last
// part of its name, cut to fit; empty: no name at all) and the fault in
// German words only.
StatusPart PortReadyStatus(const std::string& port, const std::string& shortPort);
StatusPart PortOpenFailedStatus(const std::string& port, const std::string& shortPort, const LineError& error);
StatusPart TransferFailedStatus(const std::string& port, const std::string& shortPort, const LineError& error);
StatusPart VcoOutOfRangeStatus(double vcoKHz);
StatusPart InternalErrorStatus(const std::string& what);

}  // namespace ics307
