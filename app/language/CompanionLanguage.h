// What a companion program (Tessaly, Pictavo, Glyphora) takes of the main program's language file besides its own
// texts: Qt's own dialogs and buttons (the file dialogs, the standard buttons, the edits' menus) in that language,
// and the captions and buttons of its message boxes from [Buttons] 200 to 216, as the main program has them.
#pragma once

#include <QString>

#include <functional>

namespace Language {

// FileName: the language file's name ("deu.ini"); Find answers a text of the file, empty when it has none.
void UseCompanionLanguage(const QString& FileName, const std::function<QString(const QString& Section, const QString& Key)>& Find);

}  // namespace Language
