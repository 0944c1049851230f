/*
 * Installs Qt's translations for a language file, then sets each message box text from the
 * caller's lookup, text 3 from key 203.
 */
#include "CompanionLanguage.h"

#include "QtTranslations.h"

#include "platform/MessageBoxTexts.h"

namespace Language {

void UseCompanionLanguage(const QString& FileName, const std::function<QString(const QString& Section, const QString& Key)>& Find) {
    QtTranslations::Install(FileName);
    for (int i = 0; i < MessageBoxTexts::mbtCount; ++i) {
        const auto index = MessageBoxTexts::TText(i);
        const QString t = Find ? Find(QStringLiteral("Buttons"), QString::number(200 + i)) : QString();
        // Writing the default also removes a text left by an earlier language.
        MessageBoxTexts::SetText(index, t.isEmpty() ? MessageBoxTexts::DefaultText(index) : t);
    }
}

}  // namespace Language
