// The captions and button texts of every message box of the program, replaced when a language loads. The
// table starts with the English texts; reads and writes may come from any thread.
#pragma once

#include <QString>

namespace MessageBoxTexts {

enum TText {
    mbtWarning,      // caption of a warning box
    mbtError,        // caption of an error box
    mbtInformation,  // caption of an information box
    mbtConfirm,      // caption of a confirmation box
    mbtYes,
    mbtNo,
    mbtOK,
    mbtCancel,
    mbtHelp,
    mbtNoHelp,       // notice shown when help is asked for and none exists
    mbtHelpCaption,  // caption of that notice
    mbtAbort,
    mbtRetry,
    mbtIgnore,
    mbtAll,
    mbtNoToAll,
    mbtYesToAll,
    mbtCount
};

// The English text of an entry (the default of its language key).
QString DefaultText(TText Index);
QString Text(TText Index);
void SetText(TText Index, const QString& Value);
// Back to the English texts.
void Reset();

}  // namespace MessageBoxTexts
