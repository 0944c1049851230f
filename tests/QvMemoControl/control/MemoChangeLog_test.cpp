// The language-server change records of the editor control: their form, their order within an edit, and a replay
// of a long random edit session onto a plain copy of the text.
#include "MemoEditSupport.h"
#include "MemoWrapSupport.h"

#include <QRandomGenerator>

namespace {
// A plain copy of a document as a language server keeps it: positions are (line, UTF-16 column); a column past
// the line end means the line end.
struct TServerCopy {
    QString text;

    qsizetype Offset(TLSPPosition p) const
    {
        qsizetype off = 0;
        for (std::uint32_t l = 0; l < p.line; ++l) {
            const qsizetype b = NextBreakEnd(off);
            if (b < 0) return text.size();
            off = b;
        }
        qsizetype end = off;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        return std::min<qsizetype>(off + p.character, end);
    }
    qsizetype NextBreakEnd(qsizetype from) const
    {
        for (qsizetype i = from; i < text.size(); ++i) {
            if (text[i] == u'\r') return (i + 1 < text.size() && text[i + 1] == u'\n') ? i + 2 : i + 1;
            if (text[i] == u'\n') return i + 1;
        }
        return -1;
    }
    void Apply(const TLSPTextDocumentContentChangeEvent& e)
    {
        if (e.rangeLength == 1) {
            text = e.text;
            return;
        }
        const qsizetype a = Offset(e.range.start), b = Offset(e.range.end);
        ASSERT_LE(a, b);
        text.replace(a, b - a, e.text);
    }
};

std::unique_ptr<TRecordingMemo> SyncedMemo(const QStringList& lines, int* changeEvents = nullptr)
{
    auto m = EditMemo(lines);
    m->SetLSPSyncronized(true);
    if (changeEvents) m->OnMemoChange = [changeEvents](QObject*) { ++*changeEvents; };
    return m;
}

QString Describe(const TLSPTextDocumentContentChangeEvent& e)
{
    QString t = e.text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    return QStringLiteral("%1,%2-%3,%4 '%5'")
        .arg(e.range.start.line)
        .arg(e.range.start.character)
        .arg(e.range.end.line)
        .arg(e.range.end.character)
        .arg(t);
}

QStringList Records(TQvCustomMemo& m)
{
    QStringList out;
    for (const auto& e : m.MemoChanges()) out << Describe(e);
    return out;
}
}  // namespace

TEST(MemoChangeLog, RecordsOfTypicalEdits)
{
    int events = 0;
    auto m = SyncedMemo({QStringLiteral("l0"), QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3"),
                         QStringLiteral("l4"), QStringLiteral("l5"), QStringLiteral("l6"), QStringLiteral("l7")},
                        &events);
    m->SetTextCursor(2, 5, true);
    m->InsertChar(u'x');
    EXPECT_EQ(Records(*m), QStringList{QStringLiteral("5,0-6,0 'l5x|'")});
    EXPECT_EQ(events, 1);

    m->MemoChanges().clear();
    m->SetSelection2(0, 3, 0, 6, false, false);
    m->DeleteSelection(true, true, false, false);
    EXPECT_EQ(Records(*m), (QStringList{QStringLiteral("3,0-4,0 'l6|'"), QStringLiteral("4,0-7,0 ''")}));
    m->MemoChanges().clear();
    m->SetSelection2(2, 3, 2, 4, false, false);   // through the end: the break before goes, none is left over
    m->DeleteSelection(true, true, false, false);
    EXPECT_EQ(Records(*m), (QStringList{QStringLiteral("3,0-4,0 'l6|'"), QStringLiteral("3,2-4,2 ''")}));

    auto p = SyncedMemo({QStringLiteral("12345"), QStringLiteral("end")}, &events);
    events = 0;
    p->SetTextCursor(2, 0, true);
    p->InsertText(QStringLiteral("x\r\ny\r\nz"), false);
    EXPECT_EQ(Records(*p), (QStringList{QStringLiteral("0,0-1,0 '12x|'"), QStringLiteral("1,0-1,0 '345|'"),
                                        QStringLiteral("1,0-1,0 '|'"), QStringLiteral("1,0-2,0 'y|'"),
                                        QStringLiteral("2,0-3,0 'z345|'")}));
    EXPECT_EQ(events, 2) << "the tail insert ends a step, and the whole edit once more";
}

TEST(MemoChangeLog, RecordsAtTheLastLineAddNoBreak)
{
    auto m = SyncedMemo({QStringLiteral("ab"), QStringLiteral("cd")});
    m->SetTextCursor(2, 1, true);
    m->InsertChar(u'!');
    EXPECT_EQ(Records(*m), QStringList{QStringLiteral("1,0-1,2 'cd!'")});
    m->MemoChanges().clear();
    m->EnterPress();
    EXPECT_EQ(Records(*m), (QStringList{QStringLiteral("1,0-1,3 'cd!'"), QStringLiteral("1,3-1,3 '|'"),
                                        QStringLiteral("2,0-2,0 ''")}));
    m->MemoChanges().clear();
    m->Backspace();
    EXPECT_EQ(Records(*m), (QStringList{QStringLiteral("1,0-2,0 'cd!|'"), QStringLiteral("1,3-2,0 ''")}));

    // Line breaks of the document's own style.
    auto lf = EditMemo({});
    lf->SetText(QStringLiteral("a\nb"));
    lf->SetLSPSyncronized(true);
    lf->InsertChar(u'x');
    ASSERT_EQ(lf->MemoChanges().size(), 1);
    EXPECT_EQ(lf->MemoChanges()[0].text, QStringLiteral("xa\n"));
}

TEST(MemoChangeLog, ApplyChangeGoesThroughTheUndoableInsertion)
{
    auto m = SyncedMemo({QStringLiteral("hello world")});
    m->ApplyChange(QStringLiteral("there"), TLSPRange{{0, 6}, {0, 11}});
    EXPECT_EQ(m->LineText(0), QStringLiteral("hello there"));
    m->ApplyChange(QStringLiteral(","), TLSPRange{{0, 5}, {0, 5}});
    m->ApplyChange(QString(), TLSPRange{{0, 0}, {0, 7}});
    EXPECT_EQ(m->LineText(0), QStringLiteral("there"));
    m->Undo();
    m->Undo();
    m->Undo();
    EXPECT_EQ(m->LineText(0), QStringLiteral("hello world"));

    auto t = SyncedMemo({QStringLiteral("a"), QStringLiteral("b")});
    t->SetLineText(QStringLiteral("x\r\ny\r\nz"), 1);
    EXPECT_EQ(MemoLines(*t), (QStringList{QStringLiteral("a"), QStringLiteral("x")})) << "only lines that exist";
    EXPECT_TRUE(t->Modified());
}

// Every record of a long random session, replayed in order onto the original text, gives the control's text.
TEST(MemoChangeLog, ReplayOfARandomSessionGivesTheControlsText)
{
    auto m = SyncedMemo({QStringLiteral("alpha"), QStringLiteral("\tbeta gamma"), QString(), QStringLiteral("delta")});
    m->SetAutoIndent(true);
    TServerCopy server{m->GetText()};
    QRandomGenerator rng(20261215);
    const QStringList pastes{QStringLiteral("x"), QStringLiteral("one\r\ntwo"), QStringLiteral("\r\n"),
                             QStringLiteral("a\r\n\r\nb\r\n"), QStringLiteral("\t"), QStringLiteral("p\nq\rr")};
    auto randomPos = [&](int& x, int& y) {
        y = int(rng.bounded(quint32(m->LineCount())));
        x = int(rng.bounded(quint32(m->LineLength(y) + 3)));   // sometimes past the line end
    };
    for (int step = 0; step < 2000; ++step) {
        int x, y;
        randomPos(x, y);
        const quint32 op = rng.bounded(10u);
        if (op < 3) {
            m->SetTextCursor(x, y, true);
            m->InsertChar(QChar(u'a' + char16_t(rng.bounded(26u))));
        } else if (op == 3) {
            m->SetTextCursor(x, y, true);
            m->EnterPress();
        } else if (op == 4) {
            m->SetTextCursor(x, y, true);
            m->Backspace();
        } else if (op == 5) {
            m->SetTextCursor(x, y, true);
            m->DeleteChar(-1, -1);
        } else if (op == 6) {
            int x2, y2;
            randomPos(x2, y2);
            m->SetSelection2(x, y, x2, y2, false, false);
            m->SetSelectionText(pastes[int(rng.bounded(quint32(pastes.size())))]);
        } else if (op == 7) {
            int x2, y2;
            randomPos(x2, y2);
            m->SetSelection2(x, y, x2, y2, false, false);
            m->DeleteSelection(true, true, false, false);
        } else if (op == 8) {
            m->Undo();
        } else {
            m->Redo();
        }
        for (const auto& e : m->MemoChanges()) server.Apply(e);
        m->MemoChanges().clear();
        ASSERT_EQ(server.text, m->GetText()) << "after step " << step << " (operation " << op << ")";
    }
}

// The change list against the store's own count of text changes: a change no record describes goes as the whole
// text; the undo of typed text, which fires no change event itself, is handed on from the event loop; a rewrap
// changes rows, not the text, and sends nothing.
TEST(MemoChangeLog, EveryStoreChangeReachesTheListAndRewrapsSendNothing)
{
    int events = 0;
    auto m = SyncedMemo({"int main(int argc, char** argv, char** envp) {", "  return 0;", "}"}, &events);
    TServerCopy server{m->GetText()};
    auto drain = [&] {
        for (const auto& e : m->MemoChanges()) server.Apply(e);
        m->MemoChanges().clear();
    };
    EXPECT_TRUE(m->LSPInStep());

    // A store change without a record: the flush sends the whole text.
    m->Lines()->SetLineString(1, QStringLiteral("  return 1;"));
    EXPECT_FALSE(m->LSPInStep());
    m->FlushLSPChanges();
    ASSERT_EQ(m->MemoChanges().size(), 1);
    EXPECT_EQ(m->MemoChanges()[0].rangeLength, 1u);
    drain();
    EXPECT_EQ(server.text, m->GetText());
    EXPECT_TRUE(m->LSPInStep());

    // Typed text and its undo: line records, and the undo's change event comes from the event loop.
    m->SetTextCursor(11, 1, true);
    for (QChar c : QStringLiteral(" // x")) m->InsertChar(c);
    drain();
    const int before = events;
    m->Undo();
    QCoreApplication::processEvents();
    EXPECT_GT(events, before);
    for (const auto& e : m->MemoChanges()) EXPECT_NE(e.rangeLength, 1u) << Describe(e).toStdString();
    drain();
    EXPECT_EQ(server.text, m->GetText());

    // Word wrap on and off, and typing in wrapped rows: the text stays, so nothing goes as the whole text.
    m->show();   // a hidden widget gets its resize events only when shown
    SetVisibleColumns(*m, 20);
    m->SetWordWrap(true);
    QCoreApplication::processEvents();
    ASSERT_GT(m->LineCount(), 3) << "the lines wrap";
    m->FlushLSPChanges();
    EXPECT_TRUE(m->MemoChanges().isEmpty());
    m->SetTextCursor(0, 0, true);
    for (QChar c : QStringLiteral("static ")) m->InsertChar(c);
    QCoreApplication::processEvents();
    for (const auto& e : m->MemoChanges()) EXPECT_NE(e.rangeLength, 1u) << Describe(e).toStdString();
    drain();
    m->SetWordWrap(false);
    QCoreApplication::processEvents();
    m->FlushLSPChanges();
    EXPECT_TRUE(m->MemoChanges().isEmpty());
    EXPECT_EQ(server.text, m->GetText());
}
