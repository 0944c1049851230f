// The main window with real documents and its find/replace window, the search runs caught by the test.
#pragma once

#include "tests/app/search/SearchFixture.h"

#include "app/search/window/SearchModalForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace SearchWindowFixture {

struct TSearchWindowFixture : SearchFixture::TSearchFixture {
    QList<TAdvSearchOptions> Runs;

    void SetUp() override
    {
        TSearchFixture::SetUp();
        S().OnAdvancedSearch = [this] { Runs << S().AdvSearchOpt; };
    }
    TSearchModalForm* Dlg() { return Form->EnsureSearchDlg(); }
    TMemIniFileW& Ini() { return Form->Settings(); }
    // Shows the window modelessly on Page and waits until it is up.
    TSearchModalForm* ShowModeless(int Page = 0)
    {
        TSearchModalForm* D = Dlg();
        D->SetModalForm(false);
        D->ShowSearch(Page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(D));
        QApplication::setActiveWindow(D);
        return D;
    }
    static void Type(QComboBox* Field, const QString& Text)
    {
        Field->setFocus();
        Field->lineEdit()->selectAll();
        QTest::keyClick(Field, Qt::Key_Delete);
        QTest::keyClicks(Field, Text);
    }
    // Near the left edge: a check box or radio button takes clicks on its indicator and text only.
    static void Click(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(8, B->height() / 2)); }
};

}  // namespace SearchWindowFixture
