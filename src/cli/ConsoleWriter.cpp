#include "cli/ConsoleWriter.h"

namespace ics307 {
namespace {

// Enough for a screenful of a table in one call to the console.
constexpr std::size_t kGatherBytes = 4096;

}  // namespace

ConsoleWriter::~ConsoleWriter() {
  ShowGathered();
  const std::u16string rest = decoder_.Finish();
  if (!rest.empty() && !failed_ && !show_(rest)) failed_ = true;
}

void ConsoleWriter::ShowGathered() {
  if (gathered_.empty()) return;
  const std::u16string text = decoder_.Take(gathered_);
  gathered_.clear();
  if (failed_ || text.empty()) return;
  if (!show_(text)) failed_ = true;
}

ConsoleWriter::int_type ConsoleWriter::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize ConsoleWriter::xsputn(const char* text, std::streamsize count) {
  if (failed_) return 0;
  const std::string_view piece(text, static_cast<std::size_t>(count));
  gathered_.append(piece);
  if (gathered_.size() >= kGatherBytes || piece.find('\n') != std::string_view::npos) ShowGathered();
  return failed_ ? 0 : count;
}

int ConsoleWriter::sync() {
  ShowGathered();
  return failed_ ? -1 : 0;
}

}  // namespace ics307
