// Tests of the two definitions made in code: the script editor's companion data and the old-format definition.
#include "SyntaxTestHost.h"

#include <gtest/gtest.h>

namespace {

QStringList builtInCaptions(const TQvCompletionList& list)
{
    QStringList out;
    for (const auto& item : list.Items())
        out << item.caption;
    return out;
}

// Looks up the first item with this caption. The two texts in angle brackets keep a missing
// caption apart from an item without an entry object, so a failed comparison shows which of them
// happened.
QString builtInValueOf(const TQvCompletionList& list, const QString& caption)
{
    for (const auto& item : list.Items())
        if (item.caption == caption)
            return item.object ? item.object->sValue : QStringLiteral("<no entry>");
    return QStringLiteral("<missing>");
}

// Reads the raw bytes without text mode, so the Unicode mark and the CR LF pairs are seen as they
// are stored.
QByteArray builtInRead(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST(SyntaxBuiltIn, ScriptSyntaxWritesListsMenuAndHints)
{
    QTemporaryDir dir;
    SyntaxTestHost host;
    TQvSyntax reader;
    // The definition reaches the test through the host, and the lists go into a companion file
    // with the same base name and the ending .ini. The loads further down read from that file, so
    // they check what was written.
    reader.SetScriptSyntax(&host, 7, dir.filePath("script.syx"));
    TQvCustomMemoStyles* st = host.active;
    ASSERT_NE(st, nullptr);
    ASSERT_NE(st->SynIni, nullptr);
    EXPECT_EQ(st->AutoCompleteCharA, QLatin1Char('.'));
    EXPECT_EQ(st->HintParameter.HintCharStart, QLatin1Char('('));
    EXPECT_EQ(st->HintParameter.HintCharEnd, QLatin1Char(')'));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("script.ini")));

    TQvCompletionList doc;
    st->LoadKeyList("AutoComplete", "Document.", doc);
    // Stops the test when the count is off, because the checks below read the last item by its
    // index, 77.
    ASSERT_EQ(doc.Count(), 78);
    // The caption shows the full signature and the value the shorter text behind it:
    // "Lines[index]: string" becomes "Lines[?]", and a property such as FileName loses its type.
    EXPECT_EQ(builtInValueOf(doc, "Lines[index]: string"), u"Lines[?]");
    EXPECT_EQ(builtInValueOf(doc, "FileName: string"), u"FileName");
    EXPECT_EQ(builtInValueOf(doc, "BeginUpdate()"), u"BeginUpdate()?");
    EXPECT_EQ(builtInValueOf(doc, "CursorLeft()"), u"CursorLeft()");
    EXPECT_EQ(doc.Object(0)->ch, QLatin1Char('p'));
    EXPECT_EQ(doc.Object(77)->ch, QLatin1Char('m'));
    EXPECT_EQ(doc.Caption(77), u"Unindent()");

    struct ListCase {
        const char* key;
        int count;
        const char* caption;
        const char* text;
    };
    // MainApp. is loaded three times to look at three of its entries; the count is the size of the
    // whole list, not the number of rows here.
    for (const ListCase& c : {ListCase{"MainApp.", 35, "Quit()", "Quit()?"}, ListCase{"MainApp.", 35, "hWnd", "hWnd"},
                              ListCase{"MainApp.", 35, "RunApp()", "RunApp()"},
                              ListCase{"ScriptUtils.", 10, "AnsiToUTF8(string): string", "AnsiToUTF8(?)"},
                              ListCase{"WStrings.", 24, "Sort()", "Sort()"}}) {
        TQvCompletionList list;
        st->LoadKeyList("AutoComplete", c.key, list);
        EXPECT_EQ(list.Count(), c.count) << c.key;
        EXPECT_EQ(builtInValueOf(list, c.caption), QString::fromUtf8(c.text)) << c.key << " " << c.caption;
    }

    TQvCompletionList menu;
    st->LoadUserMenu(menu, false, false, false);
    ASSERT_EQ(menu.Count(), 66);
    EXPECT_EQ(menu.Caption(0), u"Document");
    EXPECT_EQ(menu.Object(0)->nr, 13);
    EXPECT_EQ(menu.Caption(3), u"ScriptUtils");
    // For a function with parameters the value keeps the name and empty parentheses, however long
    // the list is; one without parentheses, such as Randomize, stays as it is.
    EXPECT_EQ(builtInValueOf(menu, "IntToStr(i: Integer)"), u"IntToStr()");
    EXPECT_EQ(builtInValueOf(menu, "Randomize"), u"Randomize");
    EXPECT_EQ(builtInValueOf(menu, "Inc(var i: Integer; incr: Integer = 1)"), u"Inc()");
    EXPECT_EQ(menu.Caption(65), u"VarArrayCreate(Bounds: Array; Typ: Integer)");
    EXPECT_EQ(menu.Object(65)->ch, QLatin1Char('m'));

    st->LoadHintList();
    const QStringList& hints = st->HintParameter.Parameters;
    ASSERT_EQ(hints.size(), 135);
    // A hint is kept as key=text with keys counted from 1, so index 72 holds key 73. The member
    // hints end there and the plain functions fill the remaining 62, up to key 135.
    EXPECT_EQ(hints[0], u"1=Document.Lines(Index: Integer)");
    EXPECT_EQ(hints[72], u"73=WStrings.Find(S: string)");
    EXPECT_EQ(hints[73], u"74=IntToStr(i: Integer)");
    EXPECT_EQ(hints[134], u"135=VarArrayCreate(Bounds: Array; Typ: Integer)");
}

TEST(SyntaxBuiltIn, ScriptSyntaxWithoutFileNameInstallsBareDefinition)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The working folder is moved into the empty temporary folder, so a file written under a
    // relative or empty name would turn up in the listing below.
    QDir::setCurrent(dir.path());
    SyntaxTestHost host;
    TQvSyntax reader;
    reader.SetScriptSyntax(&host, 0, QString());
    // Restored before the first ASSERT, since a failing one leaves the function at once and the
    // later tests would run in a folder that is being deleted.
    QDir::setCurrent(before);
    ASSERT_NE(host.active, nullptr);
    EXPECT_EQ(host.active->SynIni, nullptr);
    EXPECT_EQ(host.active->AutoCompleteCharA, QLatin1Char('.'));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    TQvCompletionList menu;
    // Without a companion file the menu load has nothing to read and must hand back an empty list.
    host.active->LoadUserMenu(menu, false, false, false);
    EXPECT_TRUE(menu.IsEmpty());
}

TEST(SyntaxBuiltIn, ScriptSyntaxAgainRewritesItsKeysOnly)
{
    QTemporaryDir dir;
    const QString syx = writeFixture(dir, "script.syx", "[Keywords]\nA=begin|end|\n");
    // Each section mixes entries to see what is replaced. UserMenu is rewritten as a whole, so key
    // 99 goes although the new menu ends at 66. In the other two sections just the keys being
    // written change: Document. and hint 1 are replaced, Other. and hint 500 stay.
    writeFixture(dir, "script.ini",
                 "[UserMenu]\n99=Old|Old+m\n1=Stale|Stale+m\n[AutoComplete]\nDocument.=Old|Old+m##\n"
                 "Other.=Keep|Keep+m##\n[Hints]\n1=stale hint\n500=kept hint\n");
    SyntaxTestHost host;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, syx, "Script");
    TQvCustomMemoStyles* loaded = host.active;
    ASSERT_NE(loaded, nullptr);
    // No file name is needed now, as the loaded definition already has its companion file. The
    // second call checks that repeating the work adds nothing: the menu still has 66 entries.
    reader.SetScriptSyntax(&host, 0, QString());
    reader.SetScriptSyntax(&host, 0, QString());
    EXPECT_EQ(host.active, loaded) << "a loaded definition is kept";
    EXPECT_EQ(loaded->KeyWords.size(), 1u);

    TQvCompletionList menu;
    loaded->LoadUserMenu(menu, false, false, false);
    EXPECT_EQ(menu.Count(), 66);
    EXPECT_EQ(menu.IndexOf("Old"), -1);
    EXPECT_EQ(menu.Caption(0), u"Document");
    TQvCompletionList other, doc;
    loaded->LoadKeyList("AutoComplete", "Other.", other);
    loaded->LoadKeyList("AutoComplete", "Document.", doc);
    EXPECT_EQ(builtInCaptions(other), QStringList{"Keep"});
    EXPECT_EQ(doc.Count(), 78);
    EXPECT_EQ(loaded->SynIni->ReadString("Hints", "500", ""), u"kept hint");
    EXPECT_EQ(loaded->SynIni->ReadString("Hints", "1", ""), u"Document.Lines(Index: Integer)");
}

TEST(SyntaxBuiltIn, SynFileDefinitionSettingsGroupsAndFolds)
{
    QTemporaryDir dir;
    SyntaxTestHost host;
    TQvSyntax reader;
    // Another definition is loaded first so that there is one to replace; the count of frees is
    // taken after that, which leaves the replacement as the one free being measured.
    reader.LoadStyleFromFile(&host, shippedSyntaxFolder() + "/cpp.syx", "C++");
    ASSERT_NE(host.active, nullptr);
    const int freesBefore = host.frees;
    reader.SetSynFileSyntax(&host, dir.filePath("SynFile.syx"));
    TQvCustomMemoStyles* st = host.active;
    ASSERT_NE(st, nullptr);
    // The background side must point to the new definition as well, because the previous one is
    // freed and must not stay in use there.
    EXPECT_EQ(host.thread, st);
    EXPECT_EQ(host.frees, freesBefore + 1) << "the previous definition is freed";
    EXPECT_EQ(st->SyntaxName, u"SynFile");
    EXPECT_FALSE(host.caseSensitive);
    EXPECT_FALSE(host.tagsCaseSensitive);
    EXPECT_TRUE(host.urlAware);

    EXPECT_EQ(st->LineCommentA, u";");
    EXPECT_EQ(st->LineCommentB, u"//");
    EXPECT_EQ(st->CommentStartA, u"{");
    EXPECT_EQ(st->CommentEndA, u"}");
    EXPECT_EQ(st->CommentStartB, u"[BeginSample]");
    EXPECT_EQ(st->CommentEndB, u"[EndSample]");
    EXPECT_EQ(st->CommentStyle.TextColor, 0x00008000u);
    EXPECT_EQ(st->CommentStyle.BkColor, 0x00FFFFFFu);
    EXPECT_EQ(st->NumberStyle.TextColor, 0x000000FFu);
    EXPECT_EQ(st->NumberStyle.Style, 0);
    EXPECT_EQ(st->Escape, u"\\");
    EXPECT_TRUE(st->NumericChars.isEmpty());
    EXPECT_TRUE(st->StringLine);
    EXPECT_TRUE(st->CharSymbol.isNull());
    EXPECT_EQ(st->CharStyle.TextColor, 0x00FF0000u);
    EXPECT_EQ(st->StringSymbol, QLatin1Char('"'));
    EXPECT_EQ(st->String2Symbol, QLatin1Char('"'));
    EXPECT_EQ(st->StringStyle.TextColor, 0x00FF00FFu);
    EXPECT_EQ(st->Symbols, u"=>#|");
    EXPECT_EQ(st->SymbolsStyle.TextColor, 0x000000FFu);

    ASSERT_EQ(st->Nodes.size(), 7u);
    EXPECT_EQ(st->Nodes[0]->wId, u"[options]");
    EXPECT_EQ(st->Nodes[6]->wId, u"[autohint]");
    for (const auto& node : st->Nodes) {
        EXPECT_TRUE(node->wStart.isEmpty());
        EXPECT_EQ(node->wEnd, u"[end]");
        EXPECT_EQ(node->list_Item, ceProperty);
    }
    // Seven start marks and the one [end] they share make eight entries; the shared mark is stored
    // once and not seven times.
    EXPECT_EQ(st->NodeIdList.Count(), 8);
    EXPECT_GE(st->NodeIdList.IndexOf("[end]"), 0);

    ASSERT_EQ(st->KeyWords.size(), 2u);
    struct GroupCase {
        const char* info;
        TColor color;
        int count;
        const char* first;
        const char* last;
    };
    const GroupCase groups[] = {{"SynFile Keywords", 0x00FF0000, 12, "[autocomplete]", "[usermenu]"},
                                {"SynFile Options", 0x00008080, 55, "AddProjectClassesToCompletion", "TagsCaseSensitive"}};
    for (int g = 0; g < 2; ++g) {
        const TKeyWord& kw = *st->KeyWords[g];
        EXPECT_EQ(kw.Info, QString::fromLatin1(groups[g].info));
        EXPECT_TRUE(kw.Name.isEmpty());
        EXPECT_EQ(kw.Color, groups[g].color);
        // The last word is read at count - 1 below, so a wrong count has to stop the test here.
        ASSERT_EQ(kw.KeyWords->Count(), groups[g].count);
        EXPECT_EQ(kw.KeyWords->Get(0), QString::fromLatin1(groups[g].first));
        EXPECT_EQ(kw.KeyWords->Get(groups[g].count - 1), QString::fromLatin1(groups[g].last));
        // Compares neighbours to show that the group is sorted without regard to case; equal
        // neighbours would pass.
        for (int i = 1; i < groups[g].count; ++i)
            EXPECT_LE(kw.KeyWords->Get(i - 1).compare(kw.KeyWords->Get(i), Qt::CaseInsensitive), 0);
    }
}

// The two menu entries with a line break: stored as one escape character in a file that can carry it, handed
// out with CR LF, and no line of the file that the writer did not write.
TEST(SyntaxBuiltIn, SynFileMenuKeepsItsLineBreaksInTheCompanionFile)
{
    QTemporaryDir dir;
    // An existing companion file without a Unicode mark: it is made Unicode, its lines kept.
    QFile old(dir.filePath("SynFile.ini"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Plain ASCII with CR LF and no mark at the front. The file is closed before the call below,
    // so that the text is on disk when the writer opens it.
    old.write("[Notes]\r\nWho=Rene\r\n");
    old.close();

    SyntaxTestHost host;
    TQvSyntax reader;
    reader.SetSynFileSyntax(&host, dir.filePath("SynFile.syx"));
    ASSERT_NE(host.active, nullptr);
    TQvCompletionList menu;
    host.active->LoadUserMenu(menu, false, false, false);
    ASSERT_EQ(menu.Count(), 65);
    EXPECT_EQ(menu.Caption(0), u"Document");
    EXPECT_EQ(menu.Object(0)->sValue, u"?Document");
    // The value comes back with a real CR LF, although it takes up a single line in the file.
    EXPECT_EQ(builtInValueOf(menu, "[Keywords]"), u"?[Keywords]\r\n>");
    EXPECT_EQ(builtInValueOf(menu, "[Tags]"), u"?[Tags]\r\n>");
    EXPECT_EQ(builtInValueOf(menu, "[Options]"), u"?[Options]");
    EXPECT_EQ(menu.Object(6)->ch, QLatin1Char('2'));
    EXPECT_EQ(builtInValueOf(menu, "Fold_Id"), u"Fold_Id = \"\"");
    EXPECT_EQ(menu.IndexOf("String2"), -1);
    EXPECT_EQ(menu.Caption(64), u"TagsCaseSensitive");
    EXPECT_EQ(menu.Object(64)->ch, QLatin1Char('3'));

    const QByteArray bytes = builtInRead(dir.filePath("SynFile.ini"));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The mark takes three bytes and is cut off before the split. A line break stored as it is
    // would split its entry and leave a piece such as ">+2" on a line of its own.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    int menuKeys = 0;
    for (const QString& line : lines) {
        if (line.isEmpty() || line == u"[Notes]" || line == u"[UserMenu]" || line == u"Who=Rene")
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        bool number = false;
        const int key = line.left(eq).toInt(&number);
        // What is neither a section header nor the old note must be a menu entry with a key from 1
        // to 65. A piece without an equals sign gives eq = -1 and fails here.
        EXPECT_TRUE(eq > 0 && number && key >= 1 && key <= 65) << "unexpected line: " << line.toStdString();
        ++menuKeys;
    }
    EXPECT_EQ(menuKeys, 65);
    EXPECT_EQ(host.active->SynIni->ReadString("Notes", "Who", ""), u"Rene");
    EXPECT_FALSE(QString::fromUtf8(bytes).contains(QLatin1Char('\n') + QStringLiteral(">+2")));
}

TEST(SyntaxBuiltIn, StoredLineBreakCodec)
{
    // The pair CR LF becomes one form feed, not two, and a lone LF or CR becomes one as well.
    // Decoding turns each of them into CR LF, so a lone LF does not come back as it was.
    EXPECT_EQ(TQvCustomMemoStyles::EncodeInsertText("a\r\nb\nc\rd"), QString("a\fb\fc\fd"));
    EXPECT_EQ(TQvCustomMemoStyles::DecodeInsertText(QString("a\fb")), u"a\r\nb");
    // Files of earlier builds stored U+2028.
    EXPECT_EQ(TQvCustomMemoStyles::DecodeInsertText(QString("a\u2028b\fc")), u"a\r\nb\r\nc");
    EXPECT_EQ(TQvCustomMemoStyles::DecodeInsertText("plain"), u"plain");
}
