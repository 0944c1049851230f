// The save-over-change question shared by the main program and its companions.
#include "SaveOverChange.h"

#include <QMessageBox>
#include <QPushButton>

namespace Language {

namespace {

// The English default is used both when no lookup function was given and when the lookup answers
// with an empty text.
QString Lookup(const TTextLookup& Text, const char* Section, const char* Key, const char* Default) {
    const QString d = QString::fromUtf8(Default);
    if (!Text) return d;
    const QString t = Text(QLatin1String(Section), QLatin1String(Key), d);
    return t.isEmpty() ? d : t;
}

}  // namespace

QString SaveOverChangeTitle(const TTextLookup& Text) { return Lookup(Text, "Buttons", "200", "Warning"); }

// The path is appended after the translated paragraphs and not inserted through a placeholder, so
// no translation can drop it.
QString SaveOverChangeText(const TTextLookup& Text, const QString& Path) {
    return Lookup(Text, "Messages", "SaveOverChange",
                  "Another program changed this file after it was opened or last saved. Saving now would overwrite "
                  "that change.") +
           QStringLiteral("\n\n") +
           Lookup(Text, "Messages", "SaveOverChangeChoice",
                  "Reload discards the document's own changes; Overwrite replaces the other program's version.") +
           QStringLiteral("\n\n") + Path;
}

// Only asks: it blocks until the box is answered and touches no file, leaving the caller to act on
// the returned choice.
TSaveOverChangeChoice AskSaveOverChange(QWidget* Parent, const QString& Caption, const QString& Title,
                                        const QString& Text, const TTextLookup& Tr) {
    // Caption goes to the window title, Title becomes the main message and Text the informative
    // text below it. No standard buttons are requested because the three answers are added with
    // their own texts.
    QMessageBox box(QMessageBox::Warning, Caption, Title, QMessageBox::NoButton, Parent);
    box.setObjectName(QStringLiteral("SaveOverChangeQuestion"));
    box.setInformativeText(Text);
    const auto button = [&](const char* Key, const char* Default) { return Lookup(Tr, "Buttons", Key, Default); };
    QPushButton* reload = box.addButton(button("ReloadFromDisk", "&Reload"), QMessageBox::DestructiveRole);
    QPushButton* overwrite = box.addButton(button("OverwriteFile", "&Overwrite"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(button("207", "Cancel"), QMessageBox::RejectRole);
    // Nothing is lost by Enter or Escape.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // With custom buttons the result of exec does not identify the answer, so the clicked button
    // is compared by pointer. Anything other than the first two, null included, counts as Cancel.
    QAbstractButton* c = box.clickedButton();
    if (c == reload) return socReload;
    if (c == overwrite) return socOverwrite;
    return socCancel;
}

}  // namespace Language
