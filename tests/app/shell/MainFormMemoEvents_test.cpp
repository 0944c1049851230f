// The main window's answers to a document editor's events: spelling through the window's dictionary (the marks
// painted under the misspelled word only, its suggestions), the find panel following the focused document's
// hex or binary view, the incremental find text across the status bar, load progress on the launcher entry and
// the choice among detected encodings of a file being read.
#include "MainFormFixture.h"
#include "app/dialogs/AutoDetectForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/search/bar/SearchForm.h"

#include "common/NHunspell.h"
#include "common/unitCharsetMap.h"
#include "tests/support/SessionBus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace MainFormMemoEvents_test {

class MemoEventsTest : public TMainFormFixture {
protected:
    void SetUp() override {
        TMainFormFixture::SetUp();
        ShipEnglish();
        Form = Create();
        Form->OnShowMessage = [](const QString&) {};
        Form->show();
        QApplication::processEvents();
        // The start's own dictionary choice is made once the window has painted; the tests choose after it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Form->DictionaryRestored(); }, 60000));
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // The installed en_US dictionary in the data folder's Spell folder; false when it is not installed.
    bool ShipEnglishDictionary() {
        const QString spell = GetUserDataFolder() + "/Spell";
        QDir().mkpath(spell);
        for (const char* ext : {".aff", ".dic"})
            if (!QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + ext, spell + "/en_US" + ext) &&
                !QFileInfo::exists(spell + "/en_US" + ext))
                return false;
        return true;
    }
    std::unique_ptr<TMainForm> Form;
};

// The columns of the image in which it differs from the other one, as [first, last]; (-1, -1) when none.
std::pair<int, int> DifferentColumns(const QImage& A, const QImage& B) {
    int first = -1, last = -1;
    for (int x = 0; x < std::min(A.width(), B.width()); ++x)
        for (int y = 0; y < std::min(A.height(), B.height()); ++y)
            if (A.pixel(x, y) != B.pixel(x, y)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(MemoEventsTest, TheZigzagStandsUnderTheMisspelledWordOnlyAndItsSuggestionsBeginWithTheRightOne) {
    if (!ShipEnglishDictionary()) GTEST_SKIP() << "hunspell-en-us is not installed";
    Form->Helper()->InitDictionary(true, "en_US");
    ASSERT_TRUE(Form->SpellChecker()->Loaded());
    TQvDocumentMemo* m = Form->Documents()->NewTextFile(Dir.path() + "/a.txt", 0, false);
    ASSERT_TRUE(m);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(15);
    m->SetFont(font);
    m->OnAllowSpellCheck = [](QObject*, bool& allow) { allow = true; };
    m->SetText("teh quick");
    m->resize(500, 200);
    const QImage plain = m->grab().toImage();
    // The check the line scanner runs over the line's prose, through the handler the editor was given.
    m->SpellCheck(0, 1, 100, nullptr);
    TSpellList marks;
    ASSERT_EQ(m->Lines()->GetSpellList(0, marks), 1);
    EXPECT_EQ(marks[0].nl, 3);
    const QImage marked = m->grab().toImage();
    const auto [first, last] = DifferentColumns(plain, marked);
    ASSERT_GE(first, 0) << "no mark painted";
    // Three characters wide, nothing under "quick".
    const int advance = QFontMetrics(font).horizontalAdvance(QStringLiteral("teh"));
    EXPECT_LE(last - first + 1, advance + 4);
    EXPECT_GE(last - first + 1, advance - 4);

    // The suggestions, in the engine's order, through the editor's own handler; no list gives the verdict alone.
    QStringList list{"stale"};
    bool miss = false;
    m->OnSpellCheck(m, "teh", &list, miss);
    EXPECT_TRUE(miss);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first(), "the") << list.join(',').toStdString();
    const struct {
        const char* Word;
        bool Loaded, Miss;
    } cases[] = {{"quick", true, false}, {"", true, false}, {"teh", false, false}};
    for (const auto& c : cases) {
        Form->Helper()->InitDictionary(c.Loaded, "en_US");
        list = QStringList{"stale"};
        miss = !c.Miss;
        m->OnSpellCheck(m, c.Word, &list, miss);
        EXPECT_EQ(miss, c.Miss) << c.Word << " " << c.Loaded;
        EXPECT_EQ(list, QStringList{"stale"}) << "a word not misspelled leaves the list alone";
    }
    // Focus hands the editor the window's spelling language.
    Form->Helper()->InitDictionary(true, "en_US");
    QString language;
    m->OnFocused(TDocuments::SheetOf(m), m, language);
    EXPECT_EQ(language, "en_US");
}

TEST_F(MemoEventsTest, TheFindPanelFollowsTheFocusedDocumentsBinaryView) {
    const QString bin = Dir.path() + "/a.bin";
    PutTestFile(bin, QByteArray("PK\x03\x04\x00\x01\x02\x00\xFF\xFE", 10));
    PutTestFile(Dir.path() + "/b.txt", "plain\n");
    ASSERT_TRUE(Form->Documents()->OpenFile(bin, false));
    TQvDocumentMemo* binary = Form->Documents()->GetMemoControl(true);
    ASSERT_TRUE(binary && binary->BinaryMode() && binary->HexView());
    ASSERT_TRUE(Form->Documents()->OpenFile(Dir.path() + "/b.txt", false));
    TQvDocumentMemo* text = Form->Documents()->GetMemoControl(true);
    ASSERT_NE(text, binary);
    // Without the panel nothing is made for it.
    QString language;
    binary->OnFocused(TDocuments::SheetOf(binary), binary, language);
    EXPECT_FALSE(Form->FSearchForm);

    TSearchForm* bar = Form->EnsureSearchForm();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->InHexMode());
    binary->OnFocused(TDocuments::SheetOf(binary), binary, language);
    EXPECT_EQ(bar->HexViewMode(), 1);
    text->OnFocused(TDocuments::SheetOf(text), text, language);
    EXPECT_EQ(bar->HexViewMode(), 0);
    EXPECT_FALSE(bar->InHexMode());
}

TEST_F(MemoEventsTest, TheIncrementalFindTextTakesTheStatusBarAndGivesThePanelsBack) {
    TQvDocumentMemo* m = Form->Documents()->NewTextFile(Dir.path() + "/a.txt", 0, false);
    ASSERT_TRUE(m && m->OnIncrementalChange);
    TStatusPanels* bar = Form->StatusBarPanels();
    m->OnIncrementalChange(m, "ab", true);
    m->OnIncrementalChange(m, "abc", true);
    EXPECT_TRUE(bar->SimplePanel());
    EXPECT_EQ(bar->SimpleText(), "Incremental search: abc");
    m->OnIncrementalChange(m, QString(), false);
    EXPECT_FALSE(bar->SimplePanel());
    EXPECT_EQ(bar->SimpleText(), "");
    // Closing without a search before leaves the panels as they are.
    m->OnIncrementalChange(m, QString(), false);
    EXPECT_FALSE(bar->SimplePanel());

    // Another document taking the focus (the bar went with its tab) gives the panels back; the same one keeps it.
    TQvDocumentMemo* other = Form->Documents()->NewTextFile(Dir.path() + "/b.txt", 0, false);
    QString language;
    m->OnIncrementalChange(m, "abc", true);
    m->OnFocused(TDocuments::SheetOf(m), m, language);
    EXPECT_TRUE(bar->SimplePanel());
    other->OnFocused(TDocuments::SheetOf(other), other, language);
    EXPECT_FALSE(bar->SimplePanel());
}

// The detected-encodings question of a real load: DetectAll on, a Windows-1252 text whose detection is uncertain.
TEST_F(MemoEventsTest, AnUncertainDetectionAsksCancelOpensNothingAndTheChosenRowDecodesTheFile) {
    SettingsIni->WriteString("EditorMisc", "DetectAll", "1");
    const QByteArray bytes("Caf\xE9 cr\xE8me br\xFBl\xE9\x65 \xE0 la fran\xE7\x61ise, na\xEFve\r\n");
    const QString path = Dir.path() + "/cafe.txt";
    PutTestFile(path, bytes);
    PutTestFile(Dir.path() + "/cafe2.txt", bytes);
    QStringList offered;
    int asked = 0;
    QString choose;   // the row a user picks; empty: Cancel
    // The dialog, once it is up, is answered as a user would.
    std::function<void()> answer = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TAutoDetectForm*>(w); d && d->isVisible()) {
                ++asked;
                offered.clear();
                for (int i = 0; i < d->TntListView1->topLevelItemCount(); ++i)
                    offered << d->TntListView1->topLevelItem(i)->text(0);
                const auto rows = d->TntListView1->findItems(choose, Qt::MatchExactly, 0);
                if (!choose.isEmpty() && !rows.isEmpty()) {
                    d->TntListView1->setCurrentItem(rows.first());
                    d->btnOk->click();
                } else {
                    d->btnCancel->click();
                }
                return;
            }
        QTimer::singleShot(20, answer);
    };
    QTimer::singleShot(20, answer);
    const bool opened = Form->Documents()->OpenFile(path, false);
    if (asked == 0) GTEST_SKIP() << "the detector was certain of this text here";
    ASSERT_GE(offered.size(), 2);
    // Cancel opens nothing: no document of that file.
    EXPECT_FALSE(opened);
    int page = -1, group = -1;
    EXPECT_EQ(Form->Documents()->FindDocMemo(path, page, group), nullptr) << "Cancel opened the file";

    // Another row chosen: the file is read in that code page.
    choose = offered.value(1);
    const int want = unitCharsetMap::NameToCodePage(choose, 0);
    ASSERT_GT(want, 0);
    QTimer::singleShot(20, answer);
    ASSERT_TRUE(Form->Documents()->OpenFile(Dir.path() + "/cafe2.txt", false));
    TQvDocumentMemo* m = Form->Documents()->GetMemoControl(true);
    ASSERT_TRUE(m);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m->Lines()->CodePage(), std::uint32_t(want));
    QString text;
    unitCharsetMap::DecodeAnsi(bytes.chopped(2), text, want);
    EXPECT_EQ(m->LineText(0), text);
}

// A large log file (the corpus's log100.txt when it is there, else one of the same kind) read into a document.
QString LargeLog(const QString& Folder) {
    const QString corpus = qEnvironmentVariable("CORPUS", QStringLiteral("/tmp/qv-corpus")) + "/log100.txt";
    if (QFileInfo::exists(corpus)) return corpus;
    QByteArray data;
    for (int i = 0; data.size() < 8'000'000; ++i)
        data += "2024-06-01T12:00:00.000Z INFO  http GET /api/v1/items/" + QByteArray::number(i) +
                " request completed in 12 ms user session token accepted\n";
    PutTestFile(Folder + "/log.txt", data);
    return Folder + "/log.txt";
}

struct TEnvScope {
    const char* Name;
    QByteArray Old;
    bool Had;
    TEnvScope(const char* N, const QByteArray& Value) : Name(N), Old(qgetenv(N)), Had(qEnvironmentVariableIsSet(N)) {
        if (Value.isNull()) qunsetenv(N);
        else qputenv(N, Value);
    }
    ~TEnvScope() {
        if (Had) qputenv(Name, Old);
        else qunsetenv(Name);
    }
};

TEST_F(MemoEventsTest, LoadingALargeFileShowsRisingProgressOnTheLauncherEntryAndHidesItAtTheEnd) {
    TPrivateSessionBus bus;
    if (!bus.Ok()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(bus.Listen());
    const QString log = LargeLog(Dir.path());
    TEnvScope address("DBUS_SESSION_BUS_ADDRESS", bus.Address.toUtf8());
    ASSERT_TRUE(Form->Documents()->OpenFile(log, false));
    // Until the entry is hidden: on a loaded machine the last signal reaches the monitor after the first three.
    std::vector<std::pair<double, bool>> u;
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents();
        u = bus.Updates(3, 5000);
    } while ((u.empty() || u.back().second) && waited.elapsed() < 10000);
    ASSERT_GE(u.size(), 3u);
    EXPECT_TRUE(u.front().second);
    EXPECT_EQ(u.back(), std::make_pair(0.0, false));
    double last = -1;
    for (std::size_t i = 0; i + 1 < u.size(); ++i) {
        EXPECT_TRUE(u[i].second) << i;
        EXPECT_GE(u[i].first, last) << i;
        last = u[i].first;
    }
    EXPECT_GT(last, 0.5) << "values rise through the load";
}

TEST_F(MemoEventsTest, WithoutASessionBusALargeFileLoadsAsBefore) {
    const QString log = LargeLog(Dir.path());
    TEnvScope address("DBUS_SESSION_BUS_ADDRESS", QByteArray());
    TEnvScope runtime("XDG_RUNTIME_DIR", (Dir.path() + "/no-runtime").toUtf8());
    ASSERT_TRUE(Form->Documents()->OpenFile(log, false));
    TQvDocumentMemo* m = Form->Documents()->GetMemoControl(true);
    ASSERT_TRUE(m);
    EXPECT_GT(m->LineCount(), 1000);
    EXPECT_FALSE(Form->TaskbarProgress()->Connected());
}

}  // namespace MainFormMemoEvents_test
