// A string's UTF-16 code units as char16_t, one definition for the sources of a unity batch.
#pragma once

#include <QString>

namespace QvUtf16 {
inline const char16_t* Units(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }
// (detaches the string)
inline char16_t* Data(QString& s) { return reinterpret_cast<char16_t*>(s.data()); }
}  // namespace QvUtf16
