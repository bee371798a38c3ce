/*
 * Checks how the command-line options choose a port. PortOptionsError refuses flags that
 * contradict each other, and MakePort returns a ChosenPort whose readBack is set for the emulated
 * chip but not for a serial device. The emulator tests open the port, send a programming word,
 * then read back the latched word and the CLK2 frequency.
 */
#include "serial/PortFactory.h"

#include <gtest/gtest.h>

#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "chip/FindDividers.h"

namespace ics307 {
namespace {

struct OptionsRow {
  PortOptions options;
  const char* error;  // nullptr: accepted
};

TEST(PortFactory, RefusesOptionsThatCannotGoTogether) {
  // Fields in PortOptions order: simulate, deviceGiven, device, then a flag left false here; a
  // given device needs a name, and simulate with a device is refused.
  const OptionsRow rows[] = {
      {{false, false, "", false}, nullptr},
      {{true, false, "", false}, nullptr},
      {{false, true, "/dev/ttyUSB0", false}, nullptr},
      {{false, true, "", false}, "--port needs a device name"},
      {{true, true, "/dev/ttyUSB0", false}, "--port and --simulate exclude each other"},
  };
  for (const OptionsRow& row : rows) {
    const auto error = PortOptionsError(row.options);
    if (row.error == nullptr) {
      EXPECT_FALSE(error.has_value()) << *error;
    } else {
      // value_or("") makes a missing error compare as empty against the expected text.
      EXPECT_EQ(error.value_or(""), row.error);
    }
  }
}

TEST(PortFactory, TheEmulatedChipIsReadBackAfterATransfer) {
  PortOptions options;
  options.simulate = true;
  const ChosenPort chosen = MakePort(options);
  // Before any transfer the emulator reports no latched word.
  ASSERT_TRUE(chosen.readBack);
  EXPECT_EQ(chosen.name(), "Emulator");
  EXPECT_FALSE(chosen.readBack().latchedWord.has_value());

  ASSERT_TRUE(chosen.port->OPENCOM("COM1:").ok());
  ASSERT_TRUE(SendProgrammingWord(*chosen.port, FindDividers(3500)).ok());
  const ChipReadback chip = chosen.readBack();
  EXPECT_EQ(chip.latchedWord, WordValue(MakeProgrammingWord(FindDividers(3500))));
  // 3500 kHz is 35000 tenths of a kHz.
  EXPECT_EQ(chip.clk2TenthsKHz, 35000);
  EXPECT_TRUE(chip.faults.empty());
}

// The emulated chip carries the run's reference, so what it reads back
// follows a calibration as the readouts do.
TEST(PortFactory, TheEmulatedChipRunsOnTheGivenReference) {
  PortOptions options;
  options.simulate = true;
  // The dividers are found for 7000 kHz; with this reference, 7000 × 20000.6 / 20000 gives 7000.21
  // kHz, or 70002 tenths.
  options.referenceKHz = 20000.6;
  const ChosenPort chosen = MakePort(options);
  ASSERT_TRUE(chosen.port->OPENCOM("COM1:").ok());
  ASSERT_TRUE(SendProgrammingWord(*chosen.port, FindDividers(7000)).ok());
  const ChipReadback chip = chosen.readBack();
  EXPECT_DOUBLE_EQ(*chip.clk2KHz, 7000.21);
  EXPECT_EQ(chip.clk2TenthsKHz, 70002);
}

TEST(PortFactory, ASerialPortHasNoReadBackAndIsNamedAfterItsDevice) {
  PortOptions options;
  options.deviceGiven = true;
  options.device = "/dev/ics307-no-such-device";
  const ChosenPort chosen = MakePort(options);
  EXPECT_FALSE(chosen.readBack);
  EXPECT_EQ(chosen.name(), "COM1:");  // before OPENCOM has resolved it
  // The open fails on the missing device, yet the name already follows the device path, not
  // "COM1:".
  EXPECT_FALSE(chosen.port->OPENCOM("COM1:").ok());
  EXPECT_EQ(chosen.name(), "/dev/ics307-no-such-device");
}

}  // namespace
}  // namespace ics307
