// The main window with real documents and its find bar shown the way the opener shows it; message boxes and
// dialogs answered by the test, the searches over documents and files caught at the search share's hooks.
#pragma once

#include "tests/app/search/SearchFixture.h"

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

struct TSearchBarFixture : SearchFixture::TSearchFixture {
    TSearchForm* Bar = nullptr;
    // The records the bar handed to the advanced search and the preview.
    QList<TAdvSearchOptions> Runs, Previews;

    void SetUp() override
    {
        TSearchFixture::SetUp();
        // No wrap-around question in the middle of a find step.
        SettingsIni->WriteBool("Search", "Continue", false);
        TMainSearch& s = S();
        s.OnAdvancedSearch = [this, &s] { Runs << s.AdvSearchOpt; };
        s.OnReplacePreview = [this, &s] { Previews << s.AdvSearchOpt; };
        QApplication::setActiveWindow(Form.get());
    }
    // The bar in its panel: find and replace rows unless FindOnly, the folder row for InFiles.
    TSearchForm* Open(bool FindOnly = false, bool InFiles = false)
    {
        Form->OpenSearchForm(InFiles, FindOnly, false, false, true);
        Bar = Form->FSearchForm;
        QApplication::processEvents();
        return Bar;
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
