#pragma once

// The panel's texts are UTF-8 std::string; the window's tests compare them
// with what the widgets show.

#include <string>

#include <QString>

namespace ics307::testing {

inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string U(const QString& text) { return text.toStdString(); }

}  // namespace ics307::testing
