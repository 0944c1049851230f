// The bottom preview's sample pages: the stored list and its choice, and the dialog that edits the list.
#include "app/web/PreviewFiles.h"

#include "common/MemIni.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PreviewFiles, StoredListAndChoice)
{
    // The bar ends an entry, and empty pieces are dropped, so neither the doubled bar nor the last
    // one adds a blank entry.
    EXPECT_EQ(PreviewFiles::Entries("/a.html||/b.html|"), QStringList({"/a.html", "/b.html"}));
    EXPECT_TRUE(PreviewFiles::Entries("").isEmpty());
    // Writing puts a bar after the last entry too, which Entries reads back without an extra item.
    EXPECT_EQ(PreviewFiles::Stored({"/a.html", "http://x/"}), "/a.html|http://x/|");
    EXPECT_EQ(PreviewFiles::Stored({}), "");
    // A number from 0 to Count - 1 is kept and anything else falls back to the first entry: 3 of 3
    // is already one too far.
    struct {
        int Nr, Count, Want;
    } cases[] = {{0, 3, 0}, {2, 3, 2}, {3, 3, 0}, {5, 3, 0}, {-1, 3, 0}, {0, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(PreviewFiles::ListIndex(c.Nr, c.Count), c.Want) << c.Nr << " of " << c.Count;
}

TEST(PreviewFiles, DialogEditsAndStoresTheList)
{
    QTemporaryDir dir;
    TMemIniFileW settings(dir.filePath("s.ini"), 65001);
    settings.WriteString("Preview", "Files", "/a.html||/b.html|");
    TPreviewFilesForm d(&settings);
    EXPECT_EQ(d.Items(), QStringList({"/a.html", "/b.html"}));
    // The hook answers in place of the address prompt. An empty string stands for a cancelled
    // prompt.
    TPreviewFilesForm::OnAskUrl = [] { return QStringLiteral("http://127.0.0.1/c.html"); };
    d.btnUrlClick();
    TPreviewFilesForm::OnAskUrl = [] { return QString(); };
    d.btnUrlClick();  // cancelled: nothing added
    TPreviewFilesForm::OnAskUrl = nullptr;
    EXPECT_EQ(d.Items(), QStringList({"/a.html", "/b.html", "http://127.0.0.1/c.html"}));
    d.TntListBox1->setCurrentRow(0);
    d.btnUpClick();  // the first stays first
    d.btnDownClick();
    EXPECT_EQ(d.Items(), QStringList({"/b.html", "/a.html", "http://127.0.0.1/c.html"}));
    d.TntListBox1->setCurrentRow(2);
    d.btnDownClick();  // the last stays last
    d.btnUpClick();
    d.TntListBox1->setCurrentRow(0);
    // From b, a, c the move up of the last row made b, c, a. Removing the first row then leaves c,
    // a.
    d.btnRemoveClick();
    EXPECT_EQ(d.Items(), QStringList({"http://127.0.0.1/c.html", "/a.html"}));
    EXPECT_EQ(settings.ReadString("Preview", "Files", ""), "/a.html||/b.html|") << "only OK stores";
    // Goes through the button itself, so its connection to the handler is covered as well.
    d.btnOK->click();
    EXPECT_EQ(settings.ReadString("Preview", "Files", ""), "http://127.0.0.1/c.html|/a.html|");
    // An emptied list stores an empty value.
    TPreviewFilesForm e(&settings);
    e.TntListBox1->clear();
    e.btnOkClick();
    // The default "x" tells the outcomes apart: had the old list stayed in the settings, that list
    // would come back here.
    EXPECT_EQ(settings.ReadString("Preview", "Files", "x"), "x") << "an empty value reads as the default";
}
