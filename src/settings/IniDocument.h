#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "settings/IniValue.h"

namespace ics307 {

// Why bytes are no INI file this program reads. Such a file is never
// written over: what it holds may be all the user has left of it.
struct IniProblem {
  enum class Kind {
    Utf16,             // a UTF-16 (or UTF-32) byte order mark: saved in another encoding
    NulBytes,          // NUL bytes, as a file cut short by a crash or in UTF-16 holds
    NotUtf8,           // bytes that are not UTF-8 text
    ControlCharacter,  // a control character other than tab and the line ends
    NotAnIniLine,      // neither [group], key=value, a ';' or '#' comment nor blank
    OpenQuote,         // a quote that does not end on its line
  };
  Kind kind;
  int line;  // counted from 1
};

// The settings file's text: groups of key=value lines. Read as QSettings
// reads its INI files (UTF-8; a byte order mark, CR LF or CR line ends,
// blanks around keys and values, ';' comments, a backslash at a line's end
// continuing it, "General" and the lines before any group as the group
// without a name). Written as QSettings writes them: the groups in the order
// of their names, the nameless one first as [General], each followed by its
// keys in the order of their names and separated by an empty line; comments
// are not kept. A value this program never changes is written back
// unchanged in meaning.
class IniDocument {
 public:
  static std::variant<IniDocument, IniProblem> Read(std::string_view bytes);

  // The value of `key` in `group` ("" for the nameless group), or nullptr.
  // A key of an array's entry is named with '/' ("1/name"), and written
  // with a backslash as QSettings writes it (1\name).
  const IniValue* Find(std::string_view group, std::string_view key) const;
  void Set(std::string_view group, std::string_view key, std::string text);
  void Remove(std::string_view group, std::string_view key);
  // Every key of `group`, and so the group itself.
  void RemoveGroup(std::string_view group);

  // The whole file, each line ended with `lineEnd`; nothing without keys.
  std::string Text(std::string_view lineEnd) const;

 private:
  struct Entry {
    std::string writtenKey;  // as it stood in the file, escapes and all
    IniValue value;
  };
  struct Group {
    std::string writtenName;
    std::map<std::string, Entry, std::less<>> entries;  // by the decoded key
  };

  std::map<std::string, Group, std::less<>> groups_;  // by the decoded name; "" first
};

}  // namespace ics307
