// The texts that keep a save from changing bytes of a file without the user's word: a document whose file did
// not read back unchanged in its code page, and a save that would write characters as "?".
#pragma once

#include <QString>

// "code page N (name)" for the messages below.
QString CodePageCaption(int CodePage);
// Shown when such a document opens (read-only).
QString DecodeFailureOpenMessage(const QString& FileName, int CodePage, qint64 Count);
// Asked before a save over that file: Yes saves over it, No saves under another name, Cancel does not save.
QString DecodeFailureSaveQuestion(const QString& FileName, int CodePage, qint64 Count);
// Asked before a save that would write characters the code page cannot hold: Yes saves in UTF-8, No saves
// in the code page anyway, Cancel does not save.
QString UnencodableSaveQuestion(int CodePage, qint64 Count);
