/*
 * Holds the text and cell rules behind the hint lines, the block and fold grids and the extension
 * box. SplitHintLine cuts a hint line into an edit text and a memo text and BuildHintLine puts
 * them together again; which of the two comes first depends on the type, so both must agree on it.
 * In the grids a row number picks the field, and the Set and Cells functions of an object must use
 * the same row order. Nothing is stored here between calls.
 */
#include "tools/syntax-editor/model/SynPages.h"

#include "tools/syntax-editor/model/SynLists.h"

#include <algorithm>

namespace SynPages {

namespace {
QString keyOfLine(const QString& Line) {
    // A line without "=" is all key and has no value, so a bare "1" still counts as a hint of type
    // index 0.
    const qsizetype eq = Line.indexOf(u'=');
    return eq < 0 ? Line : Line.left(eq);
}
QString valueOfLine(const QString& Line) {
    const qsizetype eq = Line.indexOf(u'=');
    return eq < 0 ? QString() : Line.mid(eq + 1);
}
QString yesNo(bool v) { return v ? QStringLiteral("Yes") : QStringLiteral("No"); }
QStringList yesNoChoices() { return {QStringLiteral("Yes"), QStringLiteral("No")}; }
bool among(const QString& Key, std::initializer_list<const char*> Keys) {
    for (const char* k : Keys)
        if (Key == QLatin1String(k)) return true;
    return false;
}
}  // namespace

int HintTypeIndex(const QString& Line) {
    const QString key = keyOfLine(Line);
    return key == QLatin1String("1") ? 0 : key == QLatin1String("3") ? 2 : 1;
}

THintParts SplitHintLine(const QString& Line) {
    THintParts p;
    p.Type = HintTypeIndex(Line);
    const QString value = valueOfLine(Line);
    const qsizetype bar = value.indexOf(QChar(BrokenBar));
    const QString first = bar < 0 ? value : value.left(bar);
    const QString second = bar < 0 ? QString() : value.mid(bar + 1);
    // Type index 0 stores the memo first, the others the edit text: "1=a¦b" gives Memo a and Edit
    // b, "2=a¦b" the reverse. A further "¦" stays in the second part.
    if (p.Type == 0) {
        p.Memo = first;
        p.Edit = second;
    } else {
        p.Edit = first;
        p.Memo = second;
    }
    return p;
}

QString BuildHintLine(int Type, const QString& Edit, const QString& MemoText, const QString& Old) {
    QString memo = MemoText;
    // CR LF must go first; replacing the lone LF first would leave the CR in the line.
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    memo.replace(u'\n', QStringLiteral("\\n"));
    const QChar bar(BrokenBar);
    // An unusual key survives as long as the type does: Old "7=a¦b" with Type 1 keeps 7, with Type
    // 2 the key becomes 3. Old needs a "=" because keyOfLine would otherwise return the whole line
    // as the key. Type must be 0 to 2, as it is added to '1'.
    const QString key = !Old.isEmpty() && Old.contains(u'=') && HintTypeIndex(Old) == Type
                            ? keyOfLine(Old)
                            : QString(QChar(u'1' + Type));
    if (Type == 0) return key + u'=' + memo + bar + Edit;
    return key + u'=' + Edit + bar + memo;
}

QString HintMemoText(const QString& Stored) {
    QString s = Stored;
    return s.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

QString ConvertHintLine(const QString& Line, int Target) {
    const THintParts p = SplitHintLine(Line);
    // Returning the line itself also keeps an unusual key and a missing "¦".
    if (p.Type == Target) return Line;
    const QChar bar(BrokenBar);
    // The parts keep their places while their roles change: in "2=f¦d" f is the edit text, in the
    // resulting "1=f¦d" it is the memo.
    if (Target == 0) return QStringLiteral("1=") + p.Edit + bar + p.Memo;
    return (Target == 2 ? QStringLiteral("3=") : QStringLiteral("2=")) + p.Memo + bar + p.Edit;
}

void SortHints(QStringList& Lines) {
    auto folded = [](const QString& Line) {
        // The "=" is left out: "2=Bar" is compared as "2bar" and comes before "3=Abc", so the key
        // weighs more than the value.
        QString s = keyOfLine(Line) + valueOfLine(Line);
        return SynLists::AsciiLower(s);
    };
    std::stable_sort(Lines.begin(), Lines.end(), [&](const QString& a, const QString& b) {
        const QString fa = folded(a), fb = folded(b);
        return std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end(),
                                            [](QChar x, QChar y) { return x.unicode() < y.unicode(); });
    });
}

QString HintDrawnName(const QString& Line) {
    const QString key = keyOfLine(Line);
    return key == QLatin1String("1") || key == QLatin1String("2") || key == QLatin1String("3") ? key : QStringLiteral("2");
}

QString CapitalizeFirst(const QString& Text) {
    if (Text.isEmpty() || Text[0].category() != QChar::Letter_Lowercase) return Text;
    QString s = Text;
    const QString up = QString(s[0]).toUpper();
    // Full upper-casing may give two characters, as "ß" gives "SS"; then the single-character
    // mapping is used, so the length stays the same.
    s.replace(0, 1, up.size() == 1 ? up : QString(s[0].toUpper()));
    return s;
}

QString TurnPrototype(const QString& Text) { return SynLists::TurnDeclaration(Text); }

TBlockObject NewBlock(const QString& Name) {
    TBlockObject b;
    b.BlockName = Name;
    return b;
}

void SetBlockCell(TBlockObject& b, int Row, const QString& v) {
    // Anything else, "yes" and an empty text included, switches off.
    const bool on = v == QLatin1String("Yes");
    switch (Row) {
    case 0: b.BlockName = v; break;
    case 1: b.BlockOnLine = on; break;
    case 2: b.BlockAsString = on; break;
    case 3: b.BlockStart = v; break;
    case 4: b.BlockEnd = v; break;
    case 5: b.FirstOnLine = on; break;
    case 6: b.OnlyAfter = v; break;
    case 7: b.HighlightKeywords = on; break;
    case 8: b.HighlightNumbers = on; break;
    case 9: b.HighlightSymbols = on; break;
    case 10: b.HighlightBlocks = on; break;
    case 11: b.HighlightStrings = on; break;
    case 12: b.HighlightChars = on; break;
    default: break;
    }
}

QStringList BlockCells(const TBlockObject& b) {
    // yesNo writes the exact word SetBlockCell tests for, so a switch read here and set again
    // keeps its value.
    return {b.BlockName, yesNo(b.BlockOnLine), yesNo(b.BlockAsString), b.BlockStart, b.BlockEnd,
            yesNo(b.FirstOnLine), b.OnlyAfter, yesNo(b.HighlightKeywords), yesNo(b.HighlightNumbers),
            yesNo(b.HighlightSymbols), yesNo(b.HighlightBlocks), yesNo(b.HighlightStrings), yesNo(b.HighlightChars)};
}

bool SetFoldCell(TFoldObject& f, int Row, const QString& v) {
    QString* fields[6] = {&f.Fold_Id, &f.Fold_Begin, &f.Fold_End, &f.Fold_Level, &f.Fold_List_Item, &f.Fold_Name};
    // Guards the index into fields, whose six pointers stand in the row order FoldCells returns.
    if (Row < 0 || Row > 5) return false;
    *fields[Row] = v;
    return Row == 0;
}

QStringList FoldCells(const TFoldObject& f) {
    return {f.Fold_Id, f.Fold_Begin, f.Fold_End, f.Fold_Level, f.Fold_List_Item, f.Fold_Name};
}

QStringList BlockChoices(const QString& Key) {
    // These are the rows SetBlockCell stores as switches; the other four hold free text and get an
    // empty list.
    if (among(Key, {"BlockOnLine", "BlockAsString", "FirstOnLine", "HighlightKeywords", "HighlightNumbers",
                    "HighlightSymbols", "HighlightBlocks", "HighlightStrings", "HighlightChars"}))
        return yesNoChoices();
    return {};
}

QStringList FoldChoices(const QString& Key) {
    auto list = [](std::initializer_list<const char*> l) {
        QStringList out;
        for (const char* s : l) out << QLatin1String(s);
        return out;
    };
    if (Key == QLatin1String("Fold_Level"))
        return list({"nltNone", "nltFirst", "nltNestedOnly", "nltRegion", "nltRegionIndent", "nltNestedRegion",
                     "nltNestedRegionIndent", "nltCommentRegion"});
    if (Key == QLatin1String("Fold_List_Item"))
        return list({"ceStruct", "ceEnum", "ceClass", "ceNS", "ceMethod", "ceFunction", "ceConstructor",
                     "ceDestructor", "ceProperty", "ceTag", "ceTagStyle", "ceTagScript", "ceTagHead", "ceTagBody",
                     "ceUnknown", "ceLine", "ceDefine", "ceRegion", "ceSkip", "ceNone"});
    if (Key == QLatin1String("Fold_Name"))
        return list({"Module", "Namespace", "Package", "Class", "Method", "Property", "Enum", "Interface", "Function",
                     "Record", "Structure", "Selector", "Union", "Macro", "Section", "Heading", "Object", "Array",
                     "Task", "Tag", "Define", "Region"});
    return {};
}

QStringList FoldOptionChoices(const QString& Key) {
    if (among(Key, {"Case", "FoldLineComments", "FoldOnIndention"})) return yesNoChoices();
    return {};
}

QStringList SyntaxOptionChoices(const QString& Key) {
    if (among(Key, {"AllowNestedComments", "StringOnLine", "AllowEscapeOutsideString", "CaseSensitive",
                    "TagsCaseSensitive", "HighlightUrl", "AutoCompleteTags", "AddProjectClassesToCompletion",
                    "OnlyHighlightInBlock", "AllowHighlightBetweenTags", "AutoCompleteSort"}))
        return yesNoChoices();
    // These two take a number from 0 to 2 instead of a switch.
    if (among(Key, {"OnlyLineCommentIfFirstCharA", "OnlyLineCommentIfFirstCharB"}))
        return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    return {};
}

TExtensionCheck CheckExtension(const QString& Typed) {
    TExtensionCheck r;
    // A lone "." or a single letter gives neither Add nor Warning; ".c" is long enough, "c" is
    // not.
    if (Typed.size() < 2) return r;
    QString t = Typed;
    if (!t.startsWith(u'.')) t.prepend(u'.');
    // Lower case serves only the comparison: "PAS" is added as ".PAS", while "TXT" gives Warning
    // 177 and an empty Add.
    const QString lower = t.toLower();
    if (lower == QLatin1String(".txt")) r.Warning = 177;
    else if (lower == QLatin1String(".nfo") || lower == QLatin1String(".diz")) r.Warning = 178;
    else r.Add = t;
    return r;
}

}  // namespace SynPages
