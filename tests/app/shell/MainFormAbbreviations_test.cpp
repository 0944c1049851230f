// The main window's abbreviation services behind its editors, with an engine of the test's own standing in for
// the clip library's list and the abbreviation engine: without one the editors' events stay unbound and Tab is
// a plain key; with one, Tab after an abbreviation expands it (own list first), and Show abbreviation hint puts
// the preview into the editor's balloon.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/shell/AbbreviationEngine.h"

#include <QTest>

namespace MainFormAbbreviationsTest {

struct TTableEngine : IAbbreviationEngine {
    QString OwnAbbreviation(const QString&, const QString& Abbrev, int& Tabs) override
    {
        if (Abbrev != u"sig") return QString();
        Tabs = 1;
        return QStringLiteral("Regards, {#1 name}");
    }
    QString Expand(TQvMemo*, const QString& Abbrev, const QString& Wrap, QString& Profile, bool& Multi) override
    {
        ++Expansions;
        Profile = QStringLiteral("html");
        Multi = false;
        if (Abbrev == u"ul>li*2") return QStringLiteral("<ul>\r\n\t<li>|</li>\r\n\t<li>|</li>\r\n</ul>");
        return QString();
    }
    int Expansions = 0;
};

struct TAbbrevFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void SetUp() override {
        TMainFormFixture::SetUp();
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        Form = Create({"/NOREOPEN"});
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    TQvDocumentMemo* Open(const QString& Name) {
        const QString path = Dir.path() + "/docs/" + Name;
        PutTestFile(path, "\n");
        EXPECT_TRUE(Form->Documents()->OpenFile(path));
        TQvDocumentMemo* m = Form->Documents()->GetMemoControl(path);
        if (m) {
            m->setFocus();
            QApplication::processEvents();
        }
        return m;
    }
    QStringList Lines(TQvMemo* m) const {
        QStringList l;
        for (int i = 0; i < m->LineCount(); ++i) l << m->LineText(i);
        return l;
    }
};

TEST_F(TAbbrevFixture, TabExpandsThroughTheInstalledEngineAndStaysAKeyWithoutOne) {
    TQvDocumentMemo* m = Open("a.txt");
    ASSERT_TRUE(m);
    // The program's own services are installed at start-up; without any the events are unbound and Tab types
    // its character.
    Form->SetAbbreviationEngine(nullptr);
    EXPECT_FALSE(m->OnExpandAbbreviationAtCursor);
    EXPECT_FALSE(m->OnExpandAbbreviation);
    QTest::keyClicks(m, "ul>li*2");
    QTest::keyClick(m, Qt::Key_Tab);
    EXPECT_TRUE(m->LineText(0).startsWith("ul>li*2")) << m->LineText(0).toStdString();
    EXPECT_NE(m->LineText(0), "ul>li*2");

    auto engine = std::make_shared<TTableEngine>();
    Form->SetAbbreviationEngine(engine);   // binds the editors already open
    ASSERT_TRUE(m->OnExpandAbbreviationAtCursor);
    m->SetText(QString());
    QTest::keyClicks(m, "ul>li*2");
    QTest::keyClick(m, Qt::Key_Tab);
    // The first stop is taken (the caret in the first li), the second waits as a place (no marker in the text).
    ASSERT_EQ(Lines(m).mid(0, 4), (QStringList{"<ul>", "\t<li></li>", "\t<li></li>", "</ul>"}));
    EXPECT_EQ(m->SnippetStops().size(), 2u);  // the second item, then the expansion's end
    EXPECT_EQ(QPoint(m->CurX(), m->CurY()), QPoint(5, 1));

    // The own list comes first: its text goes in as a clip with its stop selected.
    TQvDocumentMemo* b = Open("b.txt");   // opened after the engine: bound on opening
    ASSERT_TRUE(b && b->OnExpandAbbreviationAtCursor);
    const int before = engine->Expansions;
    QTest::keyClicks(b, "sig");
    QTest::keyClick(b, Qt::Key_Tab);
    EXPECT_EQ(b->LineText(0), "Regards, name");
    EXPECT_EQ(b->Selection(), "name");
    EXPECT_EQ(engine->Expansions, before);

    // Nothing to expand: the word is not replaced, Tab types its character after it.
    TQvDocumentMemo* d = Open("d.txt");
    ASSERT_TRUE(d);
    QTest::keyClicks(d, "xyz");
    QTest::keyClick(d, Qt::Key_Tab);
    EXPECT_TRUE(d->LineText(0).startsWith("xyz")) << d->LineText(0).toStdString();
    EXPECT_GT(d->LineText(0).size(), 3);
    EXPECT_FALSE(d->CanCopy());

    Form->SetAbbreviationEngine(nullptr);
    EXPECT_FALSE(b->OnExpandAbbreviationAtCursor);
}

TEST_F(TAbbrevFixture, ShowAbbreviationHintPutsThePreviewIntoTheBalloon) {
    TQvDocumentMemo* m = Open("c.txt");
    ASSERT_TRUE(m);
    TQvAction* command = Form->ActionList()->Find("ShowAbbreviationHintAction");
    ASSERT_TRUE(command);
    Form->SetAbbreviationEngine(nullptr);
    QTest::keyClicks(m, "ul>li*2");
    Form->ActionList()->Execute(command);   // no services: nothing to show
    EXPECT_FALSE(m->AbbreviationHint()->IsShowing());

    Form->SetAbbreviationEngine(std::make_shared<TTableEngine>());
    Form->ActionList()->UpdateAll();
    EXPECT_TRUE(command->isEnabled());
    // Through the Format > Abbreviations menu item, as the user reaches it.
    QAction* item = Form->MenuItem("ElMenuItem356");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_TRUE(m->AbbreviationHint()->IsShowing());
    EXPECT_EQ(m->AbbreviationHint()->Title(), "Expansion (html)");
    const QString tab(m->TabSize(), u' ');
    EXPECT_EQ(m->AbbreviationHint()->Text(), "<ul>\r\n" + tab + "<li>|</li>\r\n" + tab + "<li>|</li>\r\n</ul>\r\n\r\n"
                                             "Press [ENTER] to expand");
    EXPECT_EQ(m->LineText(0), "ul>li*2");   // only read, not selected
    EXPECT_FALSE(m->CanCopy());
}

}  // namespace MainFormAbbreviationsTest
