// Editor fonts: which installed family a stored font name is painted with, and whether a font is monospaced.
#pragma once

#include <QFont>

// True when the printable ASCII characters of the font all advance by the same width. Measured, because fonts
// that are monospaced by design are not always flagged so (QFontInfo::fixedPitch() says false for some).
bool QvIsMonospaced(const QFont& font);

// True when the family is installed under its own name (a fontconfig alias or a Qt substitution does not count).
bool QvFamilyInstalled(const QString& family);

// The font an editor font is measured and painted with. An installed family stays as it is; a missing one becomes
// the first installed monospaced family of: the system fixed font, DejaVu Sans Mono, Liberation Mono, Noto Mono.
// Size, weight and style are kept; the caller keeps the stored name.
QFont QvResolveEditorFont(const QFont& font);
