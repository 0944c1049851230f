// The favourites list editor and its entry dialog, through clicks on their buttons: the caller's list changes in
// place; rows show the name over the path; the modify runs go through the entry dialog or the input box.
#include "app/dialogs/EditFavorites.h"
#include "app/dialogs/InputBox.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#ifndef QV_DIALOGS_TEST_PRINTTO
#define QV_DIALOGS_TEST_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(",")).toStdString() << ']'; }
QT_END_NAMESPACE

namespace {

QStringList Rows(const TEditFavoritesForm& F) {
    QStringList out;
    for (int i = 0; i < F.lbItems->count(); ++i) out << F.lbItems->item(i)->text();
    return out;
}

void Select(TEditFavoritesForm& F, int Row) {
    const QRect r = F.lbItems->visualItemRect(F.lbItems->item(Row));
    QTest::mouseClick(F.lbItems->viewport(), Qt::LeftButton, {}, r.center());
}

TEST(EditFavorites, AnEmptyListShowsNoRowsAndNoModifyOrDelete) {
    QStringList list;
    TEditFavoritesForm f(nullptr, list);
    f.show();
    EXPECT_EQ(f.lbItems->count(), 0);
    EXPECT_FALSE(f.btnModify->isEnabled());
    EXPECT_FALSE(f.btnDelete->isEnabled());
    QTest::mouseClick(f.btnUp, Qt::LeftButton);
    QTest::mouseClick(f.btnDown, Qt::LeftButton);
    QTest::mouseClick(f.btnSort, Qt::LeftButton);
    EXPECT_TRUE(list.isEmpty());
}

TEST(EditFavorites, RowsShowNameAndThePathAfterTheFirstBar) {
    QStringList list{"a|b|c", "site|/srv/www", "plain"};
    TEditFavoritesForm f(nullptr, list);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(Rows(f), (QStringList{"a", "site", ""})) << "a line without separator has an empty name";
    EXPECT_EQ(f.SecondPart(0), "b|c");
    EXPECT_EQ(f.SecondPart(2), "");
    EXPECT_EQ(f.lbItems->currentRow(), 0) << "the first row is selected";
    EXPECT_TRUE(f.btnModify->isEnabled());
    EXPECT_EQ(f.lbItems->visualItemRect(f.lbItems->item(0)).height(), f.RowHeight());
    EXPECT_EQ(f.RowHeight(), 2 * f.lbItems->fontMetrics().boundingRect("Tg").height() + 18);
    // Drawn: the second line's size at this display's density.
    f.lbItems->viewport()->grab();
    EXPECT_EQ(f.LastSecondLineSize, TEditFavoritesForm::SecondLinePointSize(f.lbItems->logicalDpiY()));
    EXPECT_EQ(TEditFavoritesForm::SecondLinePointSize(96), 8);
    EXPECT_EQ(TEditFavoritesForm::SecondLinePointSize(144), 16);
    EXPECT_EQ(TEditFavoritesForm::SecondLinePointSize(120), 8) << "1.25 rounds to 1";
    EXPECT_EQ(TEditFavoritesForm::SecondLinePointSize(192), 16);
}

TEST(EditFavorites, UpDownSortAndDeleteChangeTheCallersList) {
    QStringList list{"beta|/b", "Alpha|/a", "gamma|/g"};
    TEditFavoritesForm f(nullptr, list);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Select(f, 0);
    QTest::mouseClick(f.btnUp, Qt::LeftButton);
    EXPECT_EQ(list, (QStringList{"beta|/b", "Alpha|/a", "gamma|/g"})) << "the first row up does nothing";
    Select(f, 2);
    QTest::mouseClick(f.btnDown, Qt::LeftButton);
    EXPECT_EQ(list, (QStringList{"beta|/b", "Alpha|/a", "gamma|/g"})) << "the last row down does nothing";
    QTest::mouseClick(f.btnUp, Qt::LeftButton);
    EXPECT_EQ(list, (QStringList{"beta|/b", "gamma|/g", "Alpha|/a"}));
    EXPECT_EQ(Rows(f), (QStringList{"beta", "gamma", "Alpha"}));
    EXPECT_EQ(f.lbItems->currentRow(), 1);
    QTest::mouseClick(f.btnDown, Qt::LeftButton);
    EXPECT_EQ(f.lbItems->currentRow(), 2);
    EXPECT_EQ(list.last(), "gamma|/g");
    // Sort ignores case and keeps the selected entry selected.
    Select(f, 1);
    ASSERT_EQ(f.lbItems->currentItem()->text(), "Alpha");
    QTest::mouseClick(f.btnSort, Qt::LeftButton);
    EXPECT_EQ(list, (QStringList{"Alpha|/a", "beta|/b", "gamma|/g"}));
    EXPECT_EQ(f.lbItems->currentItem()->text(), "Alpha");
    Select(f, 1);
    QTest::mouseClick(f.btnSort, Qt::LeftButton);
    EXPECT_EQ(f.lbItems->currentItem()->text(), "beta");
    QTest::mouseClick(f.btnDelete, Qt::LeftButton);
    EXPECT_EQ(list, (QStringList{"Alpha|/a", "gamma|/g"}));
    EXPECT_EQ(f.lbItems->currentRow(), 0) << "the deleted row's text is gone: the first row";
    QTest::mouseClick(f.btnDelete, Qt::LeftButton);
    QTest::mouseClick(f.btnDelete, Qt::LeftButton);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(f.btnDelete->isEnabled());
}

// Modify runs the entry dialog: the folder picker for favourites, the file picker for script items; OK writes
// name, separator and path back, Cancel leaves the line.
TEST(EditFavorites, ModifyGoesThroughTheEntryDialog) {
    for (const bool script : {false, true}) {
        QStringList list{script ? "Run=/usr/bin/run.sh" : "home|/home/me"};
        TEditFavoritesForm f(nullptr, list, script);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        bool folderShown = false, fileShown = false;
        QString name, path;
        TFavoriteEditForm::PickAnswer = [](bool Folder, QString& Path) {
            Path = Folder ? QStringLiteral("/picked/folder") : QStringLiteral("/picked/file.sh");
            return true;
        };
        TFavoriteEditForm::Shown = [&](TFavoriteEditForm& E) {
            QTimer::singleShot(0, &E, [&, e = &E] {
                folderShown = e->btnFolder->isVisible();
                fileShown = e->btnFile->isVisible();
                name = e->txtName->text();
                path = e->txtFolder->text();
                QTest::mouseClick(script ? e->btnFile : e->btnFolder, Qt::LeftButton);
                e->txtName->setText(QStringLiteral("renamed"));
                QTest::mouseClick(e->btnOk, Qt::LeftButton);
            });
        };
        QTest::mouseClick(f.btnModify, Qt::LeftButton);
        EXPECT_EQ(folderShown, !script);
        EXPECT_EQ(fileShown, script);
        EXPECT_EQ(name, script ? "Run" : "home");
        EXPECT_EQ(path, script ? "/usr/bin/run.sh" : "/home/me");
        EXPECT_EQ(list, (QStringList{script ? "renamed=/picked/file.sh" : "renamed|/picked/folder"}));
        EXPECT_EQ(Rows(f), (QStringList{"renamed"}));
        // Cancel changes nothing.
        TFavoriteEditForm::Shown = [&](TFavoriteEditForm& E) {
            QTimer::singleShot(0, &E, [e = &E] {
                e->txtName->setText(QStringLiteral("other"));
                QTest::mouseClick(e->btnCancel, Qt::LeftButton);
            });
        };
        QTest::mouseClick(f.btnModify, Qt::LeftButton);
        EXPECT_EQ(Rows(f), (QStringList{"renamed"}));
        TFavoriteEditForm::Shown = nullptr;
        TFavoriteEditForm::PickAnswer = nullptr;
    }
}

// Expression mode: the line is the row's name and second line; Modify asks with the input box.
TEST(EditFavorites, ExpressionsAreEditedInTheInputBox) {
    QStringList list{"foo.*bar", "x|y"};
    TEditFavoritesForm f(nullptr, list);
    f.FFindExpressions = true;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.NamePart(1), "x|y");
    EXPECT_EQ(f.SecondPart(1), "x|y");
    QString prompt, value;
    InputBoxShown = [&](TInputQ& Box) {
        prompt = Box.Prompt->text();
        value = Box.Edit->text();
        QTimer::singleShot(0, &Box, [b = &Box] {
            b->Edit->setText(QStringLiteral("foo\\d+"));
            QTest::mouseClick(b->btnOk, Qt::LeftButton);
        });
    };
    QTest::mouseClick(f.btnModify, Qt::LeftButton);
    InputBoxShown = nullptr;
    EXPECT_EQ(prompt, "Edit expression");
    EXPECT_EQ(value, "foo.*bar");
    EXPECT_EQ(list, (QStringList{"foo\\d+", "x|y"}));
}

TEST(EditFavorites, TheEntryDialogsCaptionFollowsTheAddSwitch) {
    TFavoriteEditForm e;
    e.FAddFavorite = true;
    e.show();
    EXPECT_EQ(e.windowTitle(), "Add to favorites");
    e.hide();
    e.FAddFavorite = false;
    e.show();
    EXPECT_EQ(e.windowTitle(), "Edit favorite");
    EXPECT_EQ(e.TntLabel1->text(), "Name");
}

// The side buttons take the main window's pictures by index, else a text.
TEST(EditFavorites, TheButtonsTakeTheToolbarPictures) {
    QList<int> asked;
    TEditFavoritesForm::ToolbarImage = [&](int Index) {
        asked << Index;
        QPixmap p(16, 16);
        p.fill(Qt::red);
        return QIcon(p);
    };
    QStringList list;
    TEditFavoritesForm f(nullptr, list);
    TEditFavoritesForm::ToolbarImage = nullptr;
    EXPECT_EQ(asked, (QList<int>{101, 102, 114, 70, 14}));
    EXPECT_FALSE(f.btnSort->icon().isNull());
    TEditFavoritesForm g(nullptr, list);
    EXPECT_TRUE(g.btnSort->icon().isNull());
    EXPECT_FALSE(g.btnSort->text().isEmpty());
}

}  // namespace
