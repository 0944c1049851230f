// The user's "ANSI" and "OEM" code pages: the ones Windows would pick for the locale, or a setting's override.
#pragma once

#include <QLocale>

struct LocaleCodePages {
    int Ansi = 1252;
    int Oem = 437;
};

// The Windows ANSI and OEM code pages of a locale (language, script and territory decide); locales that
// Windows serves with Unicode only get 1252/437, as Windows does for them.
LocaleCodePages CodePagesForLocale(const QLocale& locale);

// The ANSI code page of the user's locale (QLocale::system()) unless overridden.
int GetACP();
// The OEM code page of the user's locale unless overridden.
int GetOEMCP();

// Overrides the ANSI and OEM code pages from a setting; 0 for either one goes back to the locale's value.
// Thread-safe; converters read the new value on their next call.
void SetCodePageOverride(int ansiCodePage, int oemCodePage);
// Overrides only the ANSI code page (0: the locale's), leaving the OEM override as it is.
void SetAnsiCodePageOverride(int ansiCodePage);

// Whether the user's locale writes text as UTF-8 (LC_ALL, else LC_CTYPE, else LANG names a UTF-8 code set, as
// "C.UTF-8" and "en_US.utf8" do), unless overridden.
bool LocaleIsUtf8();
// For tests: 1 or 0 decides the answer, -1 goes back to the environment.
void SetUtf8LocaleOverride(int utf8);
