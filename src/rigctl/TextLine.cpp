#include "rigctl/TextLine.h"

#include "text/Utf8.h"

namespace ics307 {
namespace {

// C0 controls but tab and carriage return, DEL, and the C1 controls.
bool IsControl(char32_t c) { return (c < 0x20 && c != '\t' && c != '\r') || (c >= 0x7F && c <= 0x9F); }

}  // namespace

bool IsTextLine(std::string_view line) {
  for (std::string_view rest = line; !rest.empty();) {
    const Utf8Step step = DecodeUtf8(rest);
    if (step.kind != Utf8Step::Kind::Character || IsControl(step.codePoint)) return false;
    rest.remove_prefix(step.length);
  }
  return true;
}

}  // namespace ics307
