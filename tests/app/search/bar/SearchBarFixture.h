// The main window with real documents and its find bar shown the way the opener shows it; message boxes and
// dialogs answered by the test, the searches over documents and files caught at the search share's hooks.
#pragma once

#include "tests/app/shell/MainFormFixture.h"

#include "app/search/bar/SearchForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace SearchBarFixture {

struct TSearchBarFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    TSearchForm* Bar = nullptr;
    QStringList Prompts;
    int Answer = mrYes;
    // The records the bar handed to the advanced search and the preview.
    QList<TAdvSearchOptions> Runs, Previews;

    void SetUp() override
    {
        TMainFormFixture::SetUp();
        Form = Create();
        // No wrap-around question in the middle of a find step.
        SettingsIni->WriteBool("Search", "Continue", false);
        Form->Helper()->OnPrompt = [this](const QString& Caption, const QString& Text, int, TPromptType) {
            Prompts << Caption + u'|' + Text;
            return Answer;
        };
        Form->OnShowMessage = [](const QString&) {};
        TMainSearch& s = Form->Helper()->Search();
        s.OnAdvancedSearch = [this, &s] { Runs << s.AdvSearchOpt; };
        s.OnReplacePreview = [this, &s] { Previews << s.AdvSearchOpt; };
        Form->show();
        QApplication::setActiveWindow(Form.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // The bar in its panel: find and replace rows unless FindOnly, the folder row for InFiles.
    TSearchForm* Open(bool FindOnly = false, bool InFiles = false)
    {
        Form->OpenSearchForm(InFiles, FindOnly, false, false, true);
        Bar = Form->FSearchForm;
        QApplication::processEvents();
        return Bar;
    }
    TMainSearch& S() { return Form->Helper()->Search(); }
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
    static QString Sel(const TQvMemo* m)
    {
        return QStringLiteral("%1,%2-%3,%4").arg(m->SelStartX()).arg(m->SelStartY()).arg(m->SelEndX()).arg(m->SelEndY());
    }
    QLineEdit* FindEdit() const { return Bar->cboFind->lineEdit(); }
    QLineEdit* ReplaceEdit() const { return Bar->cboReplace->lineEdit(); }
    // The user types into a box: its text replaced by Text through key events.
    void Type(QLineEdit* Edit, const QString& Text)
    {
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Text);
    }
    void Click(QToolButton* B) { QTest::mouseClick(B, Qt::LeftButton); }
    // The user picks a scope with the keys of the scope list.
    void ChooseScope(int Index)
    {
        QComboBox* c = Bar->cboScope;
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < Index; ++i) QTest::keyClick(c, Qt::Key_Down);
    }
    // Enabled states of Next, Up, All, Count, Replace, Replace up, Replace all, Preview as "1"/"0".
    QString Enabled() const
    {
        QString s;
        for (QToolButton* b : {Bar->btnFindNext, Bar->btnFindUp, Bar->btnFindAll, Bar->btnCount, Bar->btnReplace,
                               Bar->btnReplaceUp, Bar->btnReplaceAll, Bar->btnPreview})
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    }
};

}  // namespace SearchBarFixture
