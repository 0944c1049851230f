// Charset names as documents and detectors give them (the IANA registry's names and aliases, the WHATWG
// encoding labels, the detectors' spellings) to the Windows code pages of the system's list.
#pragma once

#include <QStringView>

// The code page a charset name stands for, compared without regard to case and surrounding blanks; 0 when the
// name is unknown or its code page is not one the system converts.
int CodePageOfCharsetName(QStringView name);

// Names that a browser reads with a wider code page than the one the name is registered for ("euc-kr" as 949,
// which also holds the Korean characters outside KS X 1001); 0 for every other name. Declared names go through
// this first, so that a document reads as its author's browser showed it.
int ReadingCodePageOfCharsetName(QStringView name);
