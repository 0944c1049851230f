// The search state of the main window's searches: the find-next options derived from the option record, the
// closing history of the find bar, the escapes of expression texts and the one-line form of search texts.
#include "MainSearch.h"
#include "app/documents/DocumentMemo.h"

#include "app/commands/MainCommands.h"
#include "app/documents/Documents.h"
#include "common/MemIni.h"

#include <QHash>

namespace SearchState {

// The wording of texts that have no built-in default elsewhere, until the English language file carries them.
const QHash<QString, QString>& DefaultTexts()
{
    // The keys are "Section/Key", the form SearchDefaultText joins. A key that is not listed
    // yields an empty QString from value(), so the lookup needs no test of its own.
    static const QHash<QString, QString> texts{
        {QStringLiteral("Messages/010"), QStringLiteral("Cannot find")},
        {QStringLiteral("Messages/074"), QStringLiteral("Go to")},
        {QStringLiteral("Messages/088"), QStringLiteral("The end of the document was reached. Continue from the other end?")},
        {QStringLiteral("Messages/099"), QStringLiteral("That line or position is not in the document.")},
        {QStringLiteral("Misc/411"), QStringLiteral("Select a folder")},
        {QStringLiteral("FTP/251"), QStringLiteral("Select")},
    };
    return texts;
}

// Up to ten entries, each followed by "|", with "|" inside an entry stored as U+0007.
QString HistoryValue(const QStringList& Items)
{
    // The items "a|b" and "c" give "a", U+0007, "b|c|". The inner bar has to go before the
    // separator is added, or the entry would read back as two. An empty list gives an empty value.
    QString value;
    for (qsizetype i = 0; i < Items.size() && i < 10; ++i) {
        QString item = Items[i];
        item.replace(u'|', QChar(7));
        value += item + u'|';
    }
    return value;
}

// The value is 0 to 15, or -1 for any other character; ProcessRegExReplace stops reading the
// digits of \x at the -1.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

}  // namespace SearchState

QString SearchDefaultText(const QString& Section, const QString& Key)
{
    return SearchState::DefaultTexts().value(Section + u'/' + Key);
}

QString MarkTabsAndBreaks(const QString& Text)
{
    QString s = Text;
    // Each mark is two characters, U+001F followed by a visible sign, so the text grows by one
    // character for a tab and keeps its length for a break. A lone CR or LF is not a pair and
    // stays as it is.
    s.replace(u'\t', QStringLiteral("\x1F\u00BB"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\x1F\u00A6"));
    return s;
}

TMainSearch::TMainSearch(ISearchHost& Host) : FHost(Host)
{
    // Both placeholder handlers below capture this and read the members when they are called, so a
    // Now replaced later, or a count that has moved on, takes effect without setting them again.
    Now = [] { return QDateTime::currentDateTime(); };
    // The placeholders are taken from the replacement pattern's literal parts only: a matched "$Date" stays.
    PerlRegEx.OnPlaceholderCount = [this] { return ReplacementCount; };
    PerlRegEx.OnPlaceholderNow = [this] { return Now(); };
}

TMainSearch::~TMainSearch() = default;

bool TMainSearch::Setting(const char* Section, const char* Key, bool Default) const
{
    // Without an open settings file the caller's default is the answer, so callers need no test of
    // their own.
    TMemIniFileW* ini = FHost.Settings();
    return ini ? ini->ReadBool(QLatin1String(Section), QLatin1String(Key), Default) : Default;
}

QString TMainSearch::Text(const char* Section, const char* Key) const
{
    const QString section = QLatin1String(Section), key = QLatin1String(Key);
    return FHost.LanguageText(section, key, SearchDefaultText(section, key));
}

void TMainSearch::SetSearchOptions(bool bUp)
{
    // The number that OnPlaceholderCount answers starts again at 1 with each call, so replacements
    // numbered in one run do not go on from the last one.
    ReplacementCount = 1;
    TDocuments* docs = FHost.Documents();
    TQvMemo* memo = docs ? docs->GetMemoControl() : nullptr;
    TQvFindOptions options = 0;
    if (AdvSearchOpt.bMatchWord) options |= frWord;
    if (AdvSearchOpt.bCase) options |= frCase;
    if (memo) {
        // This step places the starting point in the editor. Without a selection search the
        // selection is dropped, and with bFromCursor the caret then stays where it is. Without an
        // editor just the option bits are derived.
        if (!AdvSearchOpt.bFromSelection) {
            memo->ClearSelection(false);
            if (!AdvSearchOpt.bFromCursor) {
                const int last = std::max(0, memo->LineCount() - 1);
                if (bUp)
                    memo->SetCursor(memo->LineLength(last), last, false);
                else
                    memo->SetCursor(-1, 0, false);
            }
        } else {
            // The two ends are put in text order first, so that a downward search starts at the
            // earlier end and an upward one at the later end, whichever way the user dragged.
            int sx = memo->SelStartX(), sy = memo->SelStartY(), ex = memo->SelEndX(), ey = memo->SelEndY();
            TQvCustomMemo::OrderTextPositions(sx, sy, ex, ey);
            if (bUp)
                memo->SetTextCursorValues(ex, ey);
            else
                memo->SetTextCursorValues(sx, sy);
        }
    }
    if (AdvSearchOpt.bSkipTags) options |= frSkipTags;
    if (AdvSearchOpt.bSkipStrings) options |= frSkipStrings;
    if (AdvSearchOpt.bSkipComments) options |= frSkipComments;
    if (AdvSearchOpt.bRegular) options |= frRegExp;
    // The bits are gathered in a local that starts at 0 and stored in one go, so no option of an
    // earlier search remains set.
    FFindOptions = options;
}

void TMainSearch::SaveFindCombo()
{
    TMemIniFileW* ini = FHost.Settings();
    // With no find bar there are no items to ask for; leaving here keeps the stored history
    // instead of overwriting it with empty values.
    if (!ini || !FHost.FindBarExists()) return;
    try {
        ini->WriteString(QStringLiteral("Find"), QStringLiteral("Recent"), SearchState::HistoryValue(FHost.FindBarItems(false)));
        ini->WriteString(QStringLiteral("Replace"), QStringLiteral("Recent"), SearchState::HistoryValue(FHost.FindBarItems(true)));
    } catch (const Exception&) {
        // The history is not worth a message while the window closes.
    }
}

// One pass with a single state: a backslash is copied at once and taken back when the next
// character makes a known escape. Unknown pairs such as \1 keep both characters for the
// replacement step. Two backslashes count as a finished pair, so a "t" behind them is an ordinary
// letter and not a tab.
void TMainSearch::ProcessRegExReplace(QString& Text)
{
    QString out;
    out.reserve(Text.size());
    const qsizetype n = Text.size();
    bool escaped = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (!escaped) {
            out += c;
            escaped = c == u'\\';
            continue;
        }
        escaped = false;
        // out ends with the escaping backslash; an escape takes its place.
        auto replaceBackslash = [&](const QString& s) {
            out.chop(1);
            out += s;
        };
        switch (c.unicode()) {
        case u'\\': out += c; break;
        case u'a': replaceBackslash(QString(QChar(7))); break;
        case u'e': replaceBackslash(QString(QChar(0x1B))); break;
        case u'f': replaceBackslash(QString(QChar(0x0C))); break;
        case u't': replaceBackslash(QString(QChar(9))); break;
        case u'n':
        case u'r':
            // \n and \r each give a full CR LF. The pair \r\n would give two breaks, so its second
            // half, two characters, is skipped.
            replaceBackslash(QStringLiteral("\r\n"));
            if (c == u'r' && i + 2 < n && Text[i + 1] == u'\\' && Text[i + 2] == u'n') i += 2;
            break;
        case u'x': {
            qsizetype j = i + 1;
            uint code = 0;
            // The loop takes as many hex digits as follow: \x41 gives "A", but \x41BC gives the
            // one character U+41BC. The mask keeps a long run of digits from overflowing, and the
            // low 16 bits are used in the end, so \x12345 gives U+2345.
            for (int d; j < n && (d = SearchState::HexDigit(Text[j])) >= 0; ++j) code = (code << 4 | uint(d)) & 0xFFFFFu;
            // With no digit behind it, \x is no escape and stays as the two characters.
            if (j == i + 1) {
                out += c;
                break;
            }
            replaceBackslash(QString(QChar(char16_t(code & 0xFFFF))));
            // j stands on the first character that is not a digit; one less makes the loop's own
            // increment land on it.
            i = j - 1;
            break;
        }
        default: out += c; break;
        }
    }
    if (!out.isEmpty()) Text = out;
}
