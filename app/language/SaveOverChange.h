// The question before a save over a file another program or window changed after it was read or last written:
// Reload (the other version, the own changes dropped), Overwrite, or Cancel (the default, also Enter and Escape).
// Quillon's documents, Tessaly's definitions and Pictavo's image lists ask it in the same words.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Language {

enum TSaveOverChangeChoice : int { socReload = 0, socOverwrite = 1, socCancel = 2 };

// A language text: Section, Key, the English text for a missing file or key.
using TTextLookup = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;

// The question's heading ([Buttons] 200, "Warning") and its text: what happened, what the answers do, the path.
QString SaveOverChangeTitle(const TTextLookup& Text);
QString SaveOverChangeText(const TTextLookup& Text, const QString& Path);
// The box (object name "SaveOverChangeQuestion"), buttons [Buttons] ReloadFromDisk, OverwriteFile and 207.
TSaveOverChangeChoice AskSaveOverChange(QWidget* Parent, const QString& Caption, const QString& Title,
                                        const QString& Text, const TTextLookup& Tr);

}  // namespace Language
