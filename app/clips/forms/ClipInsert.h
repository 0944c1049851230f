// The one insertion sequence of stored clip texts (clip panel, clip shortcuts, user abbreviations): marks turned
// back, variables resolved and substituted, then into the editor through its tab-stop insertion or its smart
// paste at the selection marker. A cancelled prompt inserts nothing.
#pragma once

#include "ClipTexts.h"
#include "app/clips/ClipVariables.h"

class QWidget;
class TQvMemo;

// False when nothing was inserted (cancelled, or no editor).
bool InsertClipText(TQvMemo* Memo, const QString& Name, const QString& StoredText, IClipVariableSource& Source);

// The values of the program: the editor's selection, caret line and path, the clipboard, and the input box,
// the pick list, the prompt grid and the pickers as dialogs over Parent.
class TMemoClipVariableSource : public IClipVariableSource {
public:
    TMemoClipVariableSource(TQvMemo* Memo, TClipText Text, QWidget* Parent);
    QString Text(const QString& Section, const QString& Key, const QString& Default) const override;
    bool InputBox(const QString& Caption, const QString& Prompt, QString& Value) override;
    bool PickFromList(const QString& Caption, const QString& Prompt, const QStringList& Items, QString& Value) override;
    bool PromptGrid(QList<TClipGridRow>& Rows, const TClipVariables& Variables) override;
    QString ClipboardText() override;
    bool HasEditor() const override { return FMemo != nullptr; }
    QString SelectedText() const override;
    QString CaretLineText() const override;
    QString DocumentPath() const override;
    QString PickColor(const QString& Start) override;
    QString PickFont(const QString& Start) override;
    bool PickFile(QString& Path) override;
    bool PickFolder(QString& Folder) override;

private:
    TQvMemo* FMemo;
    TClipText FText;
    QWidget* FParent;
};
