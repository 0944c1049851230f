// The user's "ANSI" code page (the Windows code page for the user's locale) and conversions through it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace AnsiCodePage {

// The Windows code-page number: the override when set, else derived from the locale (1252 by default).
int SystemAnsiCodePage();
// Sets the override (a setting of the user); 0 returns to the locale's code page.
void SetSystemAnsiCodePage(int CodePage);
// The code page Windows uses as ANSI for a locale name such as "ru_RU" or "ja".
int AnsiCodePageForLocale(const QString& LocaleName);

// Conversions in the system ANSI code page; characters the code page cannot hold become "?".
QString ToUnicode(QByteArrayView Bytes);
QByteArray FromUnicode(QStringView Text);

} // namespace AnsiCodePage

namespace AnsiCodePage {
// Decodes bytes of any Windows code page (0: the ANSI code page); an unknown code page decodes as ANSI.
QString DecodeCodePage(QByteArrayView Bytes, int CodePage);
} // namespace AnsiCodePage

namespace AnsiCodePage {
// The character each single byte 0..255 stands for in CodePage (0: the ANSI code page), each decoded alone.
void SingleByteTable(int CodePage, char16_t Table[256]);
} // namespace AnsiCodePage
