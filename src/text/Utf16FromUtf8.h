#pragma once

#include <string>
#include <string_view>

namespace ics307 {

// Turns UTF-8 that arrives in pieces into UTF-16, for a console window that
// takes text only as UTF-16 (WriteConsoleW). A stream hands its bytes over
// wherever its buffer happens to end, often inside a character ("ä" is
// C3 A4); the bytes of an unfinished character wait here for the next piece
// instead of turning into two wrong ones. Bytes that are no UTF-8 (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF)
// each become U+FFFD, as a console would show them, and never swallow the
// character after them.
class Utf16FromUtf8 {
 public:
  // The UTF-16 for every character finished by `bytes`.
  std::u16string Take(std::string_view bytes);
  // Whatever is left of an unfinished character, as U+FFFD (the end of the
  // output came in the middle of one); empty when nothing waits.
  std::u16string Finish();
  // Bytes of an unfinished character waiting for the next piece (0..3).
  std::size_t waiting() const { return waiting_.size(); }

 private:
  std::string waiting_;
};

}  // namespace ics307
