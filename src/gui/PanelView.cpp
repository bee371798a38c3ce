/*
 * Default measuring for views that cannot measure: a character counts as one unit of width, the
 * band holds everything, the decimal point is ".", and text is cut with "…" in the middle or at
 * the right.
 */
#include "gui/PanelView.h"

#include <climits>

#include "gui/ShownText.h"

namespace ics307 {

int PanelView::TextWidth(const std::string& text) const {
  return static_cast<int>(CharacterCount(text));
}

// Room for everything; a name is never cut below ten characters.
PanelView::BandRoom PanelView::Band() const { return {INT_MAX / 2, 10, 0}; }

std::string PanelView::Elided(const std::string& text, Elision where, int width) const {
  const auto count = static_cast<std::size_t>(width < 1 ? 0 : width);
  if (CharacterCount(text) <= count) return text;
  if (count == 0) return {};
  const std::size_t keep = count - 1;  // room for the "…"
  if (where == Elision::Right) return FirstCharacters(text, keep) + "…";
  // The front gets the odd character: "ABCDEFGH" at width 5 keeps 4, giving "AB…GH".
  const std::size_t head = (keep + 1) / 2;
  const std::size_t tail = keep - head;
  const std::size_t total = CharacterCount(text);
  const std::string front = FirstCharacters(text, head);
  // The byte length of the leading characters is the offset, so the tail starts on a character
  // boundary.
  const std::string back = text.substr(FirstCharacters(text, total - tail).size());
  return front + "…" + back;
}

std::string PanelView::DecimalPoint() const { return "."; }

bool PanelView::BandOverflows(const std::string&) const { return false; }

}  // namespace ics307
