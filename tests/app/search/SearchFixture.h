// The main window with real editors in its tab groups, its message boxes answered by the test.
#pragma once

#include "tests/app/shell/MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/shell/MainFormHelper.h"
#include "app/shell/StandIns.h"

#include <QApplication>

namespace SearchFixture {

struct TSearchFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Prompts, Messages;
    int Answer = mrYes;

    void SetUp() override
    {
        TMainFormFixture::SetUp();
        Form = Create();
        Form->Helper()->OnPrompt = [this](const QString& Caption, const QString& Text, int, TPromptType) {
            Prompts << Caption + u'|' + Text;
            return Answer;
        };
        Form->OnShowMessage = [this](const QString& Text) { Messages << Text; };
        Form->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    TMainSearch& S() { return Form->Helper()->Search(); }
    // A new document in Group holding Text, the caret at the start, made the active editor.
    TQvDocumentMemo* Doc(const QString& Text, int Group = 0)
    {
        TDocuments* d = Form->Documents();
        d->SetActiveDocumentView(Group);
        TQvDocumentMemo* m = d->NewTextFile(QStringLiteral("a.txt"), 0, false);
        m->SetText(Text);
        m->SetTextCursor(0, 0, true);
        d->FActiveMemo = m;
        return m;
    }
    // One find-next step as the find bar runs it on a search that goes on: no wrap, no message.
    int Next(const QString& Find, TQvFindOptions Options, bool Up = false)
    {
        S().SetFindText(Find);
        S().SetFindOptions(Options);
        return S().FindNextInMemo(Up, false, false, true, false);
    }
    static QString Sel(const TQvMemo* m)
    {
        return QStringLiteral("%1,%2-%3,%4").arg(m->SelStartX()).arg(m->SelStartY()).arg(m->SelEndX()).arg(m->SelEndY());
    }
};

}  // namespace SearchFixture

