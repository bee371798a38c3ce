#include "rigctl/DumpCaps.h"

#include <cstdio>
#include <string>

#include "rigctl/RigModeState.h"
#include "rigctl/RigModes.h"

#ifndef ICS307_VERSION
#define ICS307_VERSION "unknown"
#endif

namespace ics307 {
namespace {

// Clients reach the server as Hamlib's model 2 (NET rigctl), and
// \dump_state says 2 as well; Hamlib has no model of its own for this chip.
constexpr int kRigModel = 2;
constexpr const char* kModelName = "ICS307-2";
constexpr const char* kMaker = "IDT";  // the chip's maker, now part of Renesas
constexpr int kTuningStepHz = 1000;   // requests are whole kHz

// Hamlib's sprintf_freq for the values listed here: "3.0000 kHz", "0.0 Hz".
std::string FrequencyText(int hz) {
  char buffer[32];
  if (hz >= 1000) {
    std::snprintf(buffer, sizeof buffer, "%.4f kHz", hz / 1000.0);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f Hz", static_cast<double>(hz));
  }
  return buffer;
}

std::string Header() {
  return "Caps dump for model: " + std::to_string(kRigModel) + "\n" +
         "Model name:\t" + kModelName + "\n" +
         "Mfg name:\t" + kMaker + "\n" +
         "Backend version:\t" ICS307_VERSION "\n"
         "Backend copyright:\tics307\n"
         "Backend status:\tStable\n"
         "Rig type:\tOther \n"
         "PTT type:\tNone\n"
         "DCD type:\tNone\n"
         "Port type:\tNetwork link\n"
         "Write delay: 0mS, timeout 0mS, 0 retry\n"
         "Post Write delay: 0mS\n"
         "Has targetable VFO: N\n"
         "Has async data support: N\n"
         "Announce: 0x0\n"
         "Max RIT: -0.0kHz/+0.0kHz\n"
         "Max XIT: -0.0kHz/+0.0kHz\n"
         "Max IF-SHIFT: -0.0kHz/+0.0kHz\n"
         "Preamp: None\n"
         "Attenuator: None\n"
         "AGC levels:\n"
         "\n"
         "CTCSS: None\n"
         "DCS: None\n"
         "Get functions: \n"
         "Set functions: \n"
         "Extra functions:\n"
         "Get level: \n"
         "Set level: \n"
         "Extra levels:\n"
         "Get parameters: \n"
         "Set parameters: \n"
         "Extra parameters:\n";
}

std::string Lists() {
  return "Mode list: " + std::string(RigModeList()) + "\n" +
         "VFO list: VFOA \n"
         "VFO Ops: \n"
         "Scan Ops: \n"
         "Number of banks:\t0\n"
         "Memory name desc size:\t0\n"
         "Memories: None\n";
}

// Receive the dial range (2..30 MHz without a mapping) in every mode on VFO
// A; nothing to transmit.
std::string Ranges(const DialRange& range) {
  std::string text = "TX ranges #1 for " + std::string(kModelName) + ":\n" +
                     "RX ranges #1 for " + kModelName + ":\n" + "\t" +
                     std::to_string(range.lowHz.count()) + " Hz - " +
                     std::to_string(range.highHz.count()) + " Hz\n" +
                     "\t\tVFO list: VFOA \n"
                     "\t\tMode list: " +
                     std::string(RigModeList()) + "\n" + "\t\tAntenna list: \n";
  for (int list = 2; list <= 5; ++list) {
    const std::string n = std::to_string(list);
    text += "TX ranges #" + n + " for TBD:\nRX ranges #" + n + " for TBD:\n";
  }
  text += "TX ranges #1 status for " + std::string(kModelName) + ":\tOK (0)\n" +
          "RX ranges #1 status for " + kModelName + ":\tOK (0)\n";
  for (int list = 2; list <= 5; ++list) {
    const std::string n = std::to_string(list);
    text += "TX ranges #" + n + " status for TBD:\tOK (0)\nRX ranges #" + n +
            " status for TBD:\tOK (0)\n";
  }
  return text;
}

std::string StepsAndFilters() {
  const std::string modes(RigModeList());
  std::string text = "Tuning steps:\n\t" + FrequencyText(kTuningStepHz) + ":   \t" + modes +
                     "\nTuning steps status:\tOK (0)\n" + "Filters:\n\t" +
                     FrequencyText(RigModeState::kNormalPassbandHz) + ":   \t" + modes + "\n" +
                     "Bandwidths:\n";
  const std::string widths = "\tNormal: " + FrequencyText(RigModeState::kNormalPassbandHz) +
                             ",\tNarrow: " + FrequencyText(0) + ",\tWide: " + FrequencyText(0) +
                             "\n";
  for (RigModeBit bit = 1; bit != 0; bit <<= 1) {
    if ((AllRigModes() & bit) == 0) continue;
    text += '\t';
    text += RigModeName(bit);
    text += widths;
  }
  return text +
         "Spectrum scopes: None\n"
         "Spectrum modes: \n"
         "Spectrum spans: \n"
         "Spectrum averaging modes: \n"
         "Spectrum attenuator: None\n";
}

// What a client can ask of this server: a frequency, a mode, VFO A, and the
// read-only answers a receive-only chip can give.
std::string Abilities() {
  struct Ability {
    const char* what;
    bool can;
  };
  constexpr Ability kAbilities[] = {
      {"Has priv data", false},        {"Has Init", false},
      {"Has Cleanup", false},          {"Has Open", false},
      {"Has Close", false},            {"Can set Conf", false},
      {"Can get Conf", false},         {"Can set Frequency", true},
      {"Can get Frequency", true},     {"Can set Mode", true},
      {"Can get Mode", true},          {"Can set VFO", true},
      {"Can get VFO", true},           {"Can set PTT", false},
      {"Can get PTT", true},           {"Can get DCD", false},
      {"Can set Repeater Duplex", false}, {"Can get Repeater Duplex", false},
      {"Can set Repeater Offset", false}, {"Can get Repeater Offset", false},
      {"Can set Split Freq", false},   {"Can get Split Freq", false},
      {"Can set Split Mode", false},   {"Can get Split Mode", false},
      {"Can set Split VFO", false},    {"Can get Split VFO", true},
      {"Can set Tuning Step", false},  {"Can get Tuning Step", false},
      {"Can set RIT", false},          {"Can get RIT", false},
      {"Can set XIT", false},          {"Can get XIT", false},
      {"Can set CTCSS", false},        {"Can get CTCSS", false},
      {"Can set DCS", false},          {"Can get DCS", false},
      {"Can set CTCSS Squelch", false}, {"Can get CTCSS Squelch", false},
      {"Can set DCS Squelch", false},  {"Can get DCS Squelch", false},
      {"Can set Power Stat", false},   {"Can get Power Stat", true},
      {"Can Reset", false},            {"Can get Ant", false},
      {"Can set Ant", false},          {"Can set Transceive", false},
      {"Can get Transceive", false},   {"Can set Func", false},
      {"Can get Func", false},         {"Can set Level", false},
      {"Can get Level", false},        {"Can set Param", false},
      {"Can get Param", false},        {"Can send DTMF", false},
      {"Can recv DTMF", false},        {"Can send Morse", false},
      {"Can send Voice", false},       {"Can decode Events", false},
      {"Can set Bank", false},         {"Can set Mem", false},
      {"Can get Mem", false},          {"Can set Channel", false},
      {"Can get Channel", false},      {"Can ctl Mem/VFO", false},
      {"Can Scan", false},             {"Can get Info", false},
      {"Can get power2mW", false},     {"Can get mW2power", false},
  };
  std::string text;
  for (const Ability& a : kAbilities) {
    text += std::string(a.what) + ":\t" + (a.can ? "Y" : "N") + "\n";
  }
  return text + "\nOverall backend warnings: 0   \n";
}

}  // namespace

std::string_view DumpCapsText() {
  static const std::string text = DumpCapsText(DialMapping());
  return text;
}

std::string DumpCapsText(const DialMapping& mapping) {
  return Header() + Lists() + Ranges(mapping.range()) + StepsAndFilters() + Abilities();
}

}  // namespace ics307
