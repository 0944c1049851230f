// Texts of the encoding-loss messages.
#include "EncodingLoss.h"

#include "common/CharsetMap.h"

// The messages below insert this caption as one piece, so the code page is worded alike in each.
QString CodePageCaption(int CodePage) {
    return QStringLiteral("code page %1 (%2)").arg(CodePage).arg(CharsetMap::CodePageToName(CodePage));
}

// Count is filled in before the code page, the reverse of the parameter order; the arg calls must
// follow the placeholder numbers.
QString DecodeFailureOpenMessage(const QString& FileName, int CodePage, qint64 Count) {
    return QStringLiteral("\"%1\" holds %2 byte sequence(s) that %3 cannot read back unchanged.\r\n\r\n"
                          "The document is opened read-only, so that a save cannot change those bytes. You can make "
                          "it editable, reopen it in another encoding, or save it under another name.")
        .arg(FileName).arg(Count).arg(CodePageCaption(CodePage));
}

// The function only words the choices. The caller has to offer Yes, No and Cancel and act on them
// as the text says.
QString DecodeFailureSaveQuestion(const QString& FileName, int CodePage, qint64 Count) {
    return QStringLiteral("\"%1\" was read with %2 byte sequence(s) that %3 cannot read back unchanged. Saving over "
                          "the file replaces them.\r\n\r\nYes: save over the file anyway\r\nNo: save under another "
                          "name\r\nCancel: do not save")
        .arg(FileName).arg(Count).arg(CodePageCaption(CodePage));
}

// %2 stands twice in the text, and a single arg call replaces both places with the caption.
QString UnencodableSaveQuestion(int CodePage, qint64 Count) {
    return QStringLiteral("%1 character(s) of the document cannot be written in %2 and would become \"?\".\r\n\r\n"
                          "Yes: save in UTF-8 instead\r\nNo: save in %2 anyway\r\nCancel: do not save")
        .arg(Count).arg(CodePageCaption(CodePage));
}
