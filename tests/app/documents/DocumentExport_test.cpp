// File > Export: the file takes the encoding chosen in the save dialog while the document keeps its own code
// page, byte-order mark and modified state; the Unicode question, a failed write and the recent-files entry.
#include "app/documents/DocumentCommands.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "common/MemIni.h"
#include "common/QvMRUList.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

class ExportDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        MRU.SetFilename(Dir.filePath(QStringLiteral("mru.txt")));
        for (auto& g : Groups) g = std::make_unique<QTabWidget>();
        for (int i = 0; i < 6; ++i) Cmd.PageControls[std::size_t(i)] = Groups[std::size_t(i)].get();
        Cmd.MRU = &MRU;
        Cmd.Prompt = [this](const QString&, const QString& Text, int) {
            Questions << Text;
            return Answer;
        };
        Cmd.ExecuteSave = [this](TSaveDialogState& D, bool) {
            Proposed = D;
            if (Target.isEmpty()) return false;
            D.FileName = Target;
            D.CodePage = ChosenCodePage;
            D.UnicodeBOM = false;
            return true;
        };
        Cmd.ShowMessage = [this](const QString& T) { Messages << T; };
        Memo = Cmd.CreateDocumentTab(Groups[0].get(), QStringLiteral("doc.cpp"));
        Memo->SetText(QString::fromUtf8("int x; // \xC3\xBC\xE2\x82\xAC"));
        Memo->SetFilePath(Dir.filePath(QStringLiteral("doc.cpp")));
        Memo->Lines()->SetCodePage(65001);
        Memo->SetUseBOM(true);
        Memo->SetModified(false);
    }
    QTemporaryDir Dir;
    std::array<std::unique_ptr<QTabWidget>, 6> Groups;
    TQvMRUList MRU;
    TDocumentCommands Cmd;
    TQvMemo* Memo = nullptr;
    TSaveDialogState Proposed;
    QString Target;
    int ChosenCodePage = 65001, Answer = mrYes;
    QStringList Questions, Messages;
};

// The three modes propose the document's name with their extension; the file has the chosen encoding, the
// document is unchanged, and the file is in the recent list.
TEST_F(ExportDocuments, TheChosenEncodingGoesToTheFileOnly) {
    struct TCase {
        int Mode;
        const char* Ext;
        const char* Start;
    } cases[] = {{0, "rtf", "{\\rtf"}, {1, "html", "<!DOCTYPE html>"}, {2, "html", "<!DOCTYPE html"}};
    for (const TCase& c : cases) {
        Target = Dir.filePath(QStringLiteral("out%1.%2").arg(c.Mode).arg(QLatin1String(c.Ext)));
        ChosenCodePage = 1252;
        Questions.clear();
        ASSERT_TRUE(Cmd.ExportDocument(c.Mode)) << c.Mode;
        EXPECT_EQ(Proposed.FileName, Dir.filePath(QStringLiteral("doc.%1").arg(QLatin1String(c.Ext))));
        EXPECT_EQ(Proposed.DefaultExt, QLatin1String(c.Ext));
        const QByteArray bytes = ReadTestFile(Target);
        EXPECT_TRUE(bytes.startsWith(c.Start)) << bytes.left(40).toStdString();
        // HTML keeps the document's characters in the chosen code page: u-umlaut is one byte there.
        if (c.Mode != 0) {
            EXPECT_TRUE(bytes.contains("\xFC")) << c.Mode;
            EXPECT_TRUE(bytes.contains("windows-1252")) << c.Mode;
            // every character fits 1252: nothing to ask
            EXPECT_TRUE(Questions.isEmpty()) << Questions.join(u'|').toStdString();
        }
        EXPECT_EQ(Memo->Lines()->CodePage(), 65001u);
        EXPECT_TRUE(Memo->UseBOM());
        EXPECT_FALSE(Memo->Modified());
        ASSERT_GT(MRU.Strings().Count(), 0);
        EXPECT_EQ(MRU.Strings().Get(0), Target);
    }
    EXPECT_TRUE(Messages.isEmpty());
}

// No to the Unicode question writes nothing; a failed write says so and leaves no file; both leave the
// document as it was.
TEST_F(ExportDocuments, NoToTheQuestionAndAFailedWriteLeaveNoFile) {
    // A character 1252 cannot hold: the export asks first.
    Memo->SetText(QString::fromUtf8("int x; // \xC3\xBC \xE4\xB8\xAD"));
    Memo->SetModified(false);
    ChosenCodePage = 1252;
    Answer = mrNo;
    Target = Dir.filePath(QStringLiteral("no.html"));
    EXPECT_FALSE(Cmd.ExportDocument(1));
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_FALSE(QFile::exists(Target));
    Answer = mrYes;
    ChosenCodePage = 65001;
    Target = Dir.filePath(QStringLiteral("missing/folder/x.html"));
    EXPECT_FALSE(Cmd.ExportDocument(1));
    EXPECT_FALSE(QFile::exists(Target));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], QStringLiteral("Could not save the file!"));
    EXPECT_EQ(Memo->Lines()->CodePage(), 65001u);
    EXPECT_FALSE(Memo->Modified());
    EXPECT_EQ(MRU.Strings().Count(), 0);
}

}  // namespace
