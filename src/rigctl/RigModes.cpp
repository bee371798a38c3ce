#include "rigctl/RigModes.h"

#include <string>

namespace ics307 {
namespace {

struct ModeName {
  RigModeBit mode;
  std::string_view name;
};

// Hamlib's src/misc.c, mode_str, in its order: where a mode has two names
// the first is the one rig_strrmode prints. The bits are rig.h's RIG_MODE_*.
constexpr ModeName kModeNames[] = {
    {0x1, "AM"},
    {0x400000, "AM-D"},  // RIG_MODE_PKTAM
    {0x2, "CW"},
    {0x4, "USB"},
    {0x8, "LSB"},
    {0x10, "RTTY"},
    {0x20, "FM"},
    {0x1000, "FM-D"},  // RIG_MODE_PKTFM
    {0x40, "WFM"},
    {0x80, "CWR"},
    {0x80, "CW-R"},
    {0x100, "RTTYR"},
    {0x100, "RTTY-R"},
    {0x200, "AMS"},
    {0x400, "PKTLSB"},
    {0x800, "PKTUSB"},
    {0x400, "LSB-D"},
    {0x800, "USB-D"},
    {0x1000, "PKTFM"},
    {0x400000000, "PKTFMN"},
    {0x2000, "ECSSUSB"},
    {0x4000, "ECSSLSB"},
    {0x8000, "FAX"},
    {0x10000, "SAM"},
    {0x20000, "SAL"},
    {0x40000, "SAH"},
    {0x80000, "DSB"},
    {0x200000, "FMN"},
    {0x400000, "PKTAM"},
    {0x800000, "P25"},
    {0x1000000, "D-STAR"},
    {0x2000000, "DPMR"},
    {0x4000000, "NXDN-VN"},
    {0x8000000, "NXDN-N"},
    {0x10000000, "DCR"},
    {0x20000000, "AMN"},
    {0x40000000, "PSK"},
    {0x80000000, "PSKR"},
    {0x200000000, "C4FM"},
    {0x800000000, "SPEC"},
    {0x1000000000, "CWN"},
    {0x2000000000, "IQ"},
    {0x4000000000, "ISBUSB"},
    {0x8000000000, "ISBLSB"},
    // Hamlib 4.5 names no RIG_MODE_DD (0x100000000): no client can set it.
};

std::string MakeModeList() {
  std::string list;
  for (RigModeBit bit = 1; bit != 0; bit <<= 1) {
    if ((AllRigModes() & bit) == 0) continue;
    list += RigModeName(bit);
    list += ' ';
  }
  return list;
}

}  // namespace

std::optional<RigModeBit> ParseRigMode(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const ModeName& entry : kModeNames) {
    if (entry.name == name) return entry.mode;
  }
  return std::nullopt;
}

std::string_view RigModeName(RigModeBit mode) {
  for (const ModeName& entry : kModeNames) {
    if (entry.mode == mode) return entry.name;
  }
  return {};
}

RigModeBit AllRigModes() {
  RigModeBit all = 0;
  for (const ModeName& entry : kModeNames) all |= entry.mode;
  return all;
}

std::string_view RigModeList() {
  static const std::string list = MakeModeList();
  return list;
}

}  // namespace ics307
