// Code-explorer lists of the full editor: the containers, the members of one container and the flat function
// list, built from the fold data on the lines; the identifiers around the caret and the caret moves to an entry.
//
// The analysis thread rewrites the fold fields of the rows (under the store's lock) while these scans read them,
// so every scan holds the store's lock from its first to its last row: the thread waits, and the scan sees one
// consistent state. Caret moves happen after the lock is released, on this thread.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvMemoFoldRows.h"
#include "QvMemoControl/syntax/QvActiveSyntax.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QRegularExpression>

#include <algorithm>
#include <mutex>

using namespace QvFoldRows;

namespace QvMemoCodeExplorer {

// Turns the fold data on the rows into the code explorer's lists and finds the rows behind their
// entries again. The text helpers cut a name or signature out of a head line. GetMainFoldList
// fills FCEList1 with the containers; one of its entries goes to GetMethodFoldList, which fills
// FCEList2 with the members under keys built for sorting. Entries carry identifier, kind and line
// text, and the Goto and Find methods search the rows for these, so an entry whose row has gone
// moves nothing. GetCurrentClassAndMethodID looks class names up in FCEList1, which must have been
// filled before.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// 1-based position where the name scan stops (a "<...>" is skipped whole), or 0 when it runs off the text.
int ScanStop(const QString& t)
{
    // "QList<int> Foo(int a)" gives 15: the scan jumps from the "<" to its ">", then stops at the
    // "(" with index 14. The 0 for "nothing found" lies outside the 1-based range, so CutAt
    // answers it with the whole text.
    for (int p = 0; p < t.size(); ++p) {
        const QChar c = t[p];
        if (c == u'<') {
            const int q = int(t.indexOf(u'>', p + 1));
            if (q < 0) return 0;
            p = q;
            continue;
        }
        if (c == u'{' || c == u'(' || c == u':' || c == u';') return p + 1;
    }
    return 0;
}

// t from the start of the word before the 1-based position p; t whole when p is outside t or no blank precedes.
QString CutAt(const QString& t, int p)
{
    // With "QList<int> Foo(int a)" and 15, j starts at 13, the last letter of the name, runs back
    // to the blank at 10, and "Foo(int a)" is left. Blanks between the name and the stop are
    // stepped over first, so "Foo (" works too.
    if (p < 1 || p > t.size()) return t;
    int j = p - 2;
    while (j >= 0 && IsBlank(t[j])) --j;
    while (j >= 0 && !IsBlank(t[j])) --j;
    return j < 0 ? t : t.mid(j + 1);
}

// 1-based like ScanStop, with 0 for a missing character, so that the result can go straight into
// CutAt.
int PosOf(const QString& t, QChar c) { return int(t.indexOf(c)) + 1; }

// Whether `text` holds `word` (case-insensitive) at its end or followed by a tab, no-break space, space or one of
// "{(:;".
bool HoldsName(const QString& text, const QString& word)
{
    // An empty word would be found at every position, so it is ruled out before the search.
    if (word.isEmpty()) return false;
    for (qsizetype from = 0;;) {
        const qsizetype i = text.indexOf(word, from, Qt::CaseInsensitive);
        if (i < 0) return false;
        const qsizetype e = i + word.size();
        if (e >= text.size() || QStringLiteral("\t\u00A0 {(:;").contains(text[e])) return true;
        // A hit that runs on into a longer name does not end the search: in "class Shapes : Shape
        // {" the first "Shape" is followed by "s", and the second one decides.
        from = i + 1;
    }
}

// The last blank-separated word of s (s whole when the blank is its last character or there is none).
QString AfterLastBlank(const QString& s)
{
    const int b = int(s.lastIndexOf(u' '));
    return b >= 0 && b < s.size() - 1 ? s.mid(b + 1) : s;
}

// Ten digits with leading zeros, so that row numbers inside a text key sort as numbers: row 9
// becomes "0000000009" and stays before row 12, "0000000012".
QString L(int x) { return QStringLiteral("%1").arg(x, 10, 10, QLatin1Char('0')); }

bool OneOf(TCEListItemType k, std::initializer_list<TCEListItemType> l) { return std::find(l.begin(), l.end(), k) != l.end(); }

bool SyntaxIn(const QString& name, std::initializer_list<const char*> l)
{
    for (const char* n : l) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
        // Our definitions name C++ "C++".
        if (qstrcmp(n, "Cpp") == 0 && name.compare(QLatin1String("C++"), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// A member's name and signature from the text that starts at its name: up to the ")" that closes its parameters
// and the qualifiers after it ("const", "-> int"), without a body, an initializer list, "= 0" or the ";". A text
// without parameters ends before its first "{", "=" or ";".
QString SignatureOf(const QString& t)
{
    // "area(int (*f)(int)) const = 0;" needs the depth count: the first ")" closes an inner pair.
    // The search for the end starts behind the matching ")", so a default value such as "int a =
    // 1" does not cut the parameters short; the result is "area(int (*f)(int)) const".
    const qsizetype open = t.indexOf(u'(');
    qsizetype end = t.size();
    qsizetype from = 0;
    if (open >= 0) {
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype p = open; p < t.size() && close < 0; ++p) {
            if (t[p] == u'(') ++depth;
            else if (t[p] == u')' && --depth == 0) close = p;
        }
        if (close < 0) return t.trimmed();  // the parameters go on in the next line
        from = close + 1;
    }
    for (qsizetype p = from; p < t.size(); ++p) {
        const QChar c = t[p];
        // Either half of a "::" counts as scope, so "f() -> std::string {" keeps its return type,
        // while the single ":" of "Shape(int a) : x(a) {" ends the signature.
        const bool scope = c == u':' && ((p + 1 < t.size() && t[p + 1] == u':') || (p > 0 && t[p - 1] == u':'));
        if (c == u'{' || c == u';' || c == u'=' || (c == u':' && !scope)) {
            end = p;
            break;
        }
    }
    return t.left(end).trimmed();
}

// The text from a member's name on: in the C family the name (with its qualifiers) before the parameters' "(",
// past a return type such as "const std::string&"; else from the word before the first stop.
QString NameFrom(const QString& t, const QString& syn)
{
    if (SyntaxIn(syn, {"Cpp", "Java", "CSharp"})) {
        const qsizetype open = t.indexOf(u'(');
        // Walks back from the "(" over letters, digits, "_", ":" and "~": "const std::string&
        // Shape::name() const" gives "Shape::name() const". ScanStop would already halt at the ":"
        // of the return type.
        if (open > 0) {
            qsizetype j = open - 1;
            while (j >= 0 && IsBlank(t[j])) --j;
            const qsizetype last = j;
            while (j >= 0 && (t[j].isLetterOrNumber() || t[j] == u'_' || t[j] == u':' || t[j] == u'~')) --j;
            // j equals last when the character before the "(" is no name character, as in
            // "operator==("; the general cut below then takes the word before the stop.
            if (j < last) return t.mid(j + 1);
        }
    }
    return CutAt(t, ScanStop(t));
}

// The name shown for a member of kind k, with its parameters where it has them. A script function
// written as an assignment, "f = function(a)", is kept whole, because its name stands left of the
// "=" and a cut at the "(" would lose it.
QString MethodName(const QString& t, TCEListItemType k, const QString& syn)
{
    switch (k) {
    case ceTag: case ceProperty: case ceLine: return t;
    case ceFunction: case ceMethod:
        if (SyntaxIn(syn, {"JScript", "JavaScript", "Reason"}) && t.contains(u'=')) return t;
        return SignatureOf(NameFrom(t, syn));
    case ceConstructor: case ceDestructor: case ceLocalMethod: return SignatureOf(NameFrom(t, syn));
    default: return CutAt(t, PosOf(t, u'('));
    }
}

// The members of a C++ class body that have no fold of their own: declarations ending in ";" directly inside the
// class (pure-virtual and other declared functions, fields). Kind ceNone: the line declares no member.
TCEListItemType CppDeclaration(const QString& Line, const QString& ClassName, QString& Name)
{
    QString t = Line;
    // The comment has to go first, otherwise "int x; // width" would not end in ";" and the field
    // would be missed.
    if (const qsizetype c = t.indexOf(QLatin1String("//")); c >= 0) t.truncate(c);
    t = t.trimmed();
    if (!t.endsWith(u';') || t.size() < 3) return ceNone;
    static const char* const kNoMember[] = {"public", "private", "protected", "return", "using", "typedef", "friend",
                                            "static_assert", "template", "#", "}", "enum", "struct", "class", "union",
                                            "/*", "*", "namespace", "Q_OBJECT", "Q_"};
    for (const char* w : kNoMember)
        if (t.startsWith(QLatin1String(w))) return ceNone;
    if (t.contains(u'(')) {
        // "virtual double area() const = 0;" becomes "area() const": NameFrom drops what stands
        // before the name, SignatureOf what follows the qualifiers.
        Name = SignatureOf(NameFrom(t, QStringLiteral("C++")));
        if (Name.isEmpty() || Name.startsWith(u'(')) return ceNone;
        const QString bare = Name.left(Name.indexOf(u'(')).trimmed();
        if (bare.startsWith(u'~')) return ceDestructor;
        // A function named like its class is a constructor, so ClassName must be the bare name and
        // not the whole head line.
        return bare == ClassName ? ceConstructor : ceMethod;
    }
    // A field: the last name before an initializer, an array size or the ";".
    static const QRegularExpression field(QStringLiteral("([A-Za-z_]\\w*)\\s*(\\[[^\\]]*\\])*\\s*(=[^;]*|\\{[^;]*\\})?;$"));
    // In "int count = 0;" the match starts at "count", since the text from a name to the ";" may
    // hold just array sizes and an initializer. "count;" matches at 0, has no type before it and
    // is refused.
    const QRegularExpressionMatch m = field.match(t);
    if (!m.hasMatch() || m.capturedStart(1) == 0) return ceNone;  // a type is needed before the name
    Name = m.captured(1);
    return ceProperty;
}

// The brace depth change of a line, braces in comments and quoted texts left out.
int BraceDelta(const QString& Line)
{
    // The count covers one line, and the caller adds the results up: "} else {" gives 0, "class A
    // {" gives 1. A backslash inside a quoted text skips the next character, so an escaped quote
    // does not end the text.
    int d = 0;
    QChar quote;
    for (qsizetype p = 0; p < Line.size(); ++p) {
        const QChar c = Line[p];
        if (!quote.isNull()) {
            if (c == u'\\') ++p;
            else if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') quote = c;
        else if (c == u'/' && p + 1 < Line.size() && Line[p + 1] == u'/') break;
        else if (c == u'{') ++d;
        else if (c == u'}') --d;
    }
    return d;
}

// The name for the flat function list. Unlike MethodName it leaves the tail of the line on methods
// and functions, which GetFunctionList then cuts according to the kind.
QString FunctionName(const QString& t, TCEListItemType k, const QString& syn)
{
    switch (k) {
    case ceTag: case ceLine: return t;
    case ceNS: {
        if (!SyntaxIn(syn, {"CSharp", "VBNet"})) return t;
        const int p = int(t.indexOf(QLatin1String("namespace "), 0, Qt::CaseInsensitive));
        // 10 is the length of "namespace " with its blank; the 6 used for classes below is that of
        // "class ".
        return p < 0 ? t : t.mid(p + 10).trimmed();
    }
    case ceClass: {
        if (!SyntaxIn(syn, {"JScript", "JavaScript", "CSharp", "Cpp", "Java", "VBNet"})) return t;
        const int p = int(t.indexOf(QLatin1String("class "), 0, Qt::CaseInsensitive));
        if (p < 0) return t;
        QString r = t.mid(p + 6);
        // "public class Foo : Bar {" leaves "Foo : Bar {" and is cut at the ":" to "Foo"; without
        // a base, "Foo {" is cut at the blank.
        int c = int(r.indexOf(u':'));
        if (c < 0) c = int(r.indexOf(u' '));
        return (c < 0 ? r : r.left(c)).trimmed();
    }
    case ceMethod:
        if (SyntaxIn(syn, {"JScript", "JavaScript"}) && t.contains(u'=')) return t;
        return CutAt(t, ScanStop(t));
    case ceProperty: case ceFunction: case ceConstructor: case ceDestructor: case ceLocalMethod:
        return CutAt(t, ScanStop(t));
    default: return CutAt(t, PosOf(t, u'('));
    }
}

// s up to its first character out of set, looked for from index `from` on. What lies before `from`
// is kept unchecked, which lets a caller protect a qualifier that itself contains a stop
// character.
QString CutBeforeAny(const QString& s, const QString& set, int from = 0)
{
    for (int i = from; i < s.size(); ++i)
        if (set.contains(s[i])) return s.left(i);
    return s;
}

// What the scans read of one row, taken under the store's lock.
struct TRowRead {
    std::uint32_t bits = 0;
    bool has = false;   // the row keeps attribute fields of its own
    TFoldFields ff;
    bool head() const { return bits & Bit(abNodeHead); }
    bool end() const { return bits & Bit(abNodeEnd); }
};

// The caller holds the store's lock. A row counts as having attributes when it has fold fields or
// an attribute object; the scans that test `has` pass over the other rows.
TRowRead ReadRow(const TQvMemoStrings& st, int i)
{
    TRowRead r;
    r.bits = RowBits(st, i);
    r.has = st.GetRowFoldFields(i, r.ff) || ObjectOf(st, i);
    return r;
}

// Whether row i closes node id. One line can close several nodes, so the identifiers in the
// attribute object's list count as well as the row's own.
bool ClosesId(const TQvMemoStrings& st, int i, const TRowRead& r, int id)
{
    if (r.ff.NodeTopIdNr == id) return true;
    const TAttribute* a = ObjectOf(st, i);
    return a && a->NodeTopIdNrList.contains(id);
}

// The class separator of the definition the analysis thread uses (the one the fold data came from).
QString ClassSeparatorOf(TQvCustomMemo& m)
{
    const TQvCustomMemoStyles* d = m.ActiveSyntax().SyntaxStylesThread();
    if (!d) d = m.SyntaxStyles();
    // Without a definition the separator is empty, which turns off the handling of names qualified
    // with their class.
    return d ? d->List_Class_Separator : QString();
}

// Empty without a definition; an empty name matches none of the syntaxes asked for, so the general
// rules for names apply.
QString SyntaxNameOf(const TQvCustomMemo& m)
{
    const TQvCustomMemoStyles* d = m.SyntaxStyles();
    return d ? d->SyntaxName : QString();
}

}  // namespace QvMemoCodeExplorer

using namespace QvMemoCodeExplorer;

// Orders by key without regard to case. The sort is stable, so entries with equal keys stay in the
// order in which they were added, and each key moves together with its object.
void TCEList::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
}

QStringList TCEList::Texts() const
{
    QStringList l;
    for (const auto& it : FItems) l << it.first;
    return l;
}

// One pass over the rows with a stack of open heads. `depth` is the level for the next entry;
// openKind and openText describe the namespace, head or body block that later entries name as
// their parent. Entries stay in text order, and the class record is filled for the caret's row on
// the way.
void TQvMemo::GetMainFoldList(bool /*bSort*/, bool /*bClassesLast*/, TCEListItemTypes ListTypes)
{
    FCEListIndex1 = -1;
    FCEListIndex2 = -1;
    FCEClassRec = TCEListObjectRec();
    FCEList1.Clear();
    const QString sep = ClassSeparatorOf(*this);
    const QString syn = SyntaxNameOf(*this);
    const int caret = CurY();
    TQvMemoStrings& st = Store();
    std::lock_guard g(st.LockObject());
    const int n = LineCount();
    int depth = 0;
    int openEnd = -1;
    TCEListItemType openKind = ceNone;
    QString openText;
    // Open listed heads: identifier, whether the head deepened the list (style and script blocks do not), and
    // the open container before it, which is open again once the head closes.
    struct TOpen {
        int id;
        bool deepens;
        int end;
        TCEListItemType kind;
        QString text;
    };
    std::vector<TOpen> stack;
    for (int i = 0; i < n; ++i) {
        const TRowRead r = ReadRow(st, i);
        if (!r.has) continue;
        const TCEListItemType k = r.ff.ceListItem;
        if (r.head() && CEHas(ListTypes, k)) {
            auto e = std::make_unique<TCEListObjectType>();
            e->sShort = e->sLong = LineText(i).trimmed();
            bool deepens = true;
            // The container open so far is saved before this head can replace it, since the close
            // step puts it back.
            const int prevEnd = openEnd;
            const TCEListItemType prevKind = openKind;
            const QString prevText = openText;
            const int ownEnd = GetNodeEndFromTopLine(i, false);
            if (OneOf(k, {ceNS, ceTagHead, ceTagBody})) {
                // A namespace on the outer level gets level 0 and becomes the open container; a
                // class inside it gets level 1 and the namespace's line as its parent.
                e->nLevel = depth++;
                openEnd = ownEnd;
                openKind = k;
                openText = e->sLong;
            } else {
                deepens = !OneOf(k, {ceTagStyle, ceTagScript});
                // A style or script block takes the current level without raising it, so what
                // follows inside it stays on the same level.
                e->nLevel = deepens ? depth++ : depth;
                if (openKind != ceNone) {
                    e->itemTypeParent = openKind;
                    e->sLongParent = openText;
                }
            }
            e->itemType = k;
            e->itemTypeB = ceNone;
            e->idNr = r.ff.NodeTopIdNr;
            stack.push_back({e->idNr, deepens, prevEnd, prevKind, prevText});
            // The innermost entry whose own node holds the caret.
            if (i <= caret && caret <= ownEnd) FCEClassRec = {e->sLong, e->sLongParent, k};
            // The key is copied out before the entry is moved: reading e->sLong in the same call
            // that moves e would depend on the order in which the arguments are evaluated.
            const QString key = e->sLong;
            FCEList1.Add(key, std::move(e));
        } else if (r.head() && CEHas(ListTypes, ceClassName) && k == ceMethod && !sep.isEmpty()) {
            // A method defined outside its class, such as "double Shape::area(", makes an entry
            // for "Shape", so that classes whose own head is not in the text can be listed too.
            QString t = LineText(i).trimmed();
            if (SyntaxIn(syn, {"Cpp", "Java", "CSharp"}) && t.contains(u'(')) {
                // The qualifier of the name itself ("Shape::area("), not one in the return type ("std::string").
                t = NameFrom(t, syn);
                // Cut behind the "(", so that a "::" in a parameter type is not taken for the
                // qualifier.
                t = t.left(t.indexOf(u'(') + 1);
            } else {
                const int p = ScanStop(t);
                // p is 1-based, so left(p + 1) keeps the stop character and the one after it:
                // "Shape::area" stops at 6 and leaves "Shape::", with the separator still whole.
                if (p > 1) t = t.left(p + 1);
            }
            const int q = int(t.indexOf(sep));
            if (q >= 0) {
                t = AfterLastBlank(t.left(q));
                const int e = GetNodeEndFromTopLine(i, false);
                if (i <= caret && caret <= e && FCEClassRec.sLong != t) FCEClassRec = {t, QString(), ceClassName};
                // An empty name counts as known and adds nothing; further methods of a class
                // already listed by that name add nothing either.
                bool known = t.isEmpty();
                for (int j = 0; !known && j < FCEList1.Count(); ++j)
                    known = FCEList1.Strings(j).compare(t, Qt::CaseInsensitive) == 0;
                if (!known) {
                    openEnd = -1;
                    openKind = ceNone;
                    openText.clear();
                    bool merged = false;
                    // Looks backwards for a class on this level whose head line holds the name,
                    // and marks it with itemTypeB, so that one entry stands for the class body and
                    // for the methods defined outside. An entry on a lower level ends the search,
                    // as what lies before it belongs to another container.
                    for (int j = FCEList1.Count() - 1; j >= 0; --j) {
                        TCEListObjectType* o = FCEList1.Objects(j);
                        if (o->nLevel < depth) break;
                        if (o->nLevel == depth && o->itemType == ceClass && HoldsName(FCEList1.Strings(j), t)) {
                            o->itemTypeB = ceClassName;
                            merged = true;
                            break;
                        }
                    }
                    if (!merged) {
                        auto c = std::make_unique<TCEListObjectType>();
                        c->sShort = c->sLong = t;
                        c->nLevel = depth;
                        c->itemType = ceClassName;
                        FCEList1.Add(t, std::move(c));
                    }
                }
            }
        }
        // Done after the head step, so a node that opens and closes on one row is pushed and taken
        // off in the same pass. The level drops only if the head had raised it, and the container
        // from before the head is open again.
        if (r.end() && !stack.empty() && ClosesId(st, i, r, stack.back().id)) {
            if (stack.back().deepens && depth > 0) --depth;
            openEnd = stack.back().end;
            openKind = stack.back().kind;
            openText = stack.back().text;
            stack.pop_back();
        }
    }
    // The entry for the text as a whole comes last, and is there for an empty text too.
    auto m = std::make_unique<TCEListObjectType>();
    m->sShort = m->sLong = QStringLiteral("Module");
    m->itemType = ceModule;
    FCEList1.Add(QStringLiteral("Module"), std::move(m));
}

// The members of one FCEList1 entry. First the row range and the wanted class name are worked out
// from obj, then one pass lists the fold heads in that range, and for C++ classes a second one
// adds the declarations without a fold. The keys are made so that sorting puts nested entries
// below their block. A null obj leaves the list and the method record empty.
void TQvMemo::GetMethodFoldList(const TCEListObjectType* obj, bool bSort, bool bMethodsFirst,
                                TCEListItemTypes ListTypes, bool bFind, bool bParams)
{
    FCEList2.Clear();
    FCEListIndex2 = -1;
    FCEListItemTypes = ListTypes;
    CEListBIdNr = -1;
    FCEMethodRec = TCEListObjectRec();
    if (!obj) return;
    const QString sep = ClassSeparatorOf(*this);
    const QString syn = SyntaxNameOf(*this);
    const int caret = CurY();
    // Noted during the scan and applied at the end, once the lock has been released.
    int caretTarget = -1;
    {
        TQvMemoStrings& st = Store();
        std::lock_guard g(st.LockObject());
        const int n = LineCount();
        // The first head row in from..to with this kind and exactly this trimmed text, or -1; a
        // negative start is raised to 0 and the end is held below the row count.
        auto headOf = [&](int from, int to, TCEListItemType kind, const QString& text) {
            for (int j = std::max(0, from); j <= to && j < n; ++j) {
                const TRowRead r = ReadRow(st, j);
                if (r.head() && r.ff.ceListItem == kind && LineText(j).trimmed() == text) return j;
            }
            return -1;
        };
        int s = -1;
        // The entry's own row by identifier and kind. Later text searches start here, so of two
        // classes with the same head line the right one is found.
        if (SyntaxStyles())
            for (int i = 0; i < n; ++i) {
                const TRowRead r = ReadRow(st, i);
                if (r.head() && r.ff.NodeTopIdNr == obj->idNr && r.ff.ceListItem == obj->itemType) {
                    s = i;
                    break;
                }
            }
        // c is the last row inside the body of a class or namespace, one above its end row, and -1
        // for other kinds or when the row was not found.
        const int c = (obj->itemType == ceClass || obj->itemType == ceNS) && s >= 0 ? GetNodeEndFromTopLine(s, false) - 1 : -1;
        // r is the last row to scan, m the last row where a property still sorts with the members,
        // and `whole` says that no container narrows the listing.
        int r = n - 1, m = n - 1;
        bool whole = true;
        QString className;
        // The parent lies above the entry: it is looked for from the top.
        if (obj->itemTypeParent != ceNone) {
            const int j = headOf(0, r, obj->itemTypeParent, obj->sLongParent);
            if (j >= 0) {
                // The range shrinks to the inside of the parent, without moving back above the
                // entry's own row.
                s = std::max(s, j + 1);
                r = GetNodeEndFromTopLine(j, false) - 1;
                whole = false;
            }
        }
        if (obj->itemType != ceNone && obj->itemType != ceClassName && obj->itemTypeB != ceClassName) {
            const int j = headOf(s, r, obj->itemType, obj->sLong);
            if (j >= 0) {
                s = j;
                // Without a class separator the members can only stand inside the node, so the
                // scan ends there. With one, r stays where it is, because definitions such as
                // "Shape::area" may follow below the class.
                if (sep.isEmpty()) r = GetNodeEndFromTopLine(j, false) - 1;
                else className = obj->sShort;
                m = GetNodeEndFromTopLine(j, false) - 1;
                whole = false;
                if (bFind) caretTarget = j;
            }
        } else if ((obj->itemType == ceClassName || obj->itemTypeB == ceClassName) && !sep.isEmpty()) {
            // An entry with methods found by qualified name: the class name selects them, not a
            // row range. m = -1 keeps properties from counting as members.
            whole = false;
            className = obj->sShort;
            m = -1;
        }
        // State of the outermost block being listed: b is its end row (-1 for none), bline the row
        // used in its keys, bname and btext its name and line. `path` holds the nested names below
        // it, by depth.
        int b = -1;
        TCEListItemType bkind = ceNone;
        QString btext, bname, prefix;
        int bline = s, prevDepth = 0;
        std::vector<std::pair<int, QString>> path;
        // i is also moved forward inside the pass, to jump over whole nodes.
        for (int i = s + 1; i <= r && i < n; ++i) {
            TRowRead rr = ReadRow(st, i);
            // false: the pass ends without the block step.
            const bool blockStep = [&] {
                if (!rr.head()) return true;
                const TCEListItemType k = rr.ff.ceListItem;
                const int lvl = rr.ff.NodeLevel;
                // Depth relative to level 2: a node on level 2 gives 0, one on level 3 gives 1.
                int d = lvl - 2;
                if (d < prevDepth)
                    while (!path.empty() && path.back().first > d) path.pop_back();
                if (d <= prevDepth) prevDepth = d;
                // A nested node of the entry's own kind, or a class while the whole text is
                // listed, is jumped over, as its members belong to that entry. std::max keeps i
                // from going back, and the row is read again because the block step looks at the
                // row reached.
                if (k == obj->itemType || (whole && k == ceClass)) {
                    i = std::max(i, GetNodeEndFromTopLine(i, false));
                    rr = ReadRow(st, i);
                    return true;
                }
                if (whole && bkind != ceDefine && lvl != 1) {
                    // In a listing of the whole text, heads below level 1 pass only if they are of
                    // a member kind or stand on level 2 in ASP or PHP script. Inside a ceDefine
                    // block this filter is off.
                    const TScriptType sc = lvl == 2 ? st.GetLineStyleCopy(i).Properties.ScriptType : scNone;
                    const bool ok = (lvl == 2 && (sc == scASP || sc == scPHP)) ||
                                    (lvl >= 2 && OneOf(k, {ceStruct, ceEnum, ceFunction, ceMethod, ceConstructor,
                                                           ceProperty, ceUnknown, ceLine, ceRegion}));
                    if (!ok) return true;
                }
                if (!CEHas(ListTypes, k)) {
                    if (k == ceClass) {
                        // An unwanted class goes with all its rows; other unwanted kinds are just
                        // not listed, and the heads inside them are still looked at.
                        i = std::max(i, GetNodeEndFromTopLine(i, false));
                        return false;
                    }
                    return true;
                }
                const QString text = LineText(i).trimmed();
                QString name = MethodName(text, k, syn);
                int q = -1;
                if (OneOf(k, {ceMethod, ceConstructor, ceDestructor}) && !sep.isEmpty()) {
                    // The separator is a qualifier only if no "{", "(", ":" or ";" comes before
                    // it. "area(std::string s)" has its "::" at 8 but the "(" at 4, so q becomes
                    // -1; in "Shape::area()" the first ":" is the separator itself, and q stays 5.
                    q = int(name.indexOf(sep));
                    if (q >= 0)
                        for (QChar ch : QStringLiteral("{(:;"))
                            if (const int x = int(name.indexOf(ch)); x >= 0 && x < q) q = -1;
                }
                QString classPart;
                if (!className.isEmpty() && q > 0) {
                    // className can be a whole head line, so "class Shape : Base {" accepts the
                    // qualifier "Shape" through HoldsName. "Shape::area()" goes on as "area()"; a
                    // method of another class leaves the pass here.
                    classPart = AfterLastBlank(name.left(q));
                    name = name.mid(q + sep.size());
                    if (classPart == className || HoldsName(className, classPart)) classPart = className;
                    else return false;
                } else if ((d == 0 && !className.isEmpty() && q <= 0) || (className.isEmpty() && q > 0)) {
                    // An unqualified head at depth 0 is not a member of the wanted class, and
                    // without a wanted class a qualified head is left to the entry of its own
                    // class.
                    return false;
                }
                // Unqualified heads pass while they lie inside the class body, up to row c. An
                // entry known by its class name alone has no body here, so it takes qualified
                // heads only.
                if (!(classPart == className || (obj->itemType != ceClassName && (c < 0 || i <= c)))) return false;
                auto e = std::make_unique<TCEListObjectType>();
                e->sShort = bParams ? name : name.left(name.indexOf(u'(') < 0 ? name.size() : name.indexOf(u'('));
                e->sLong = text;
                QString key;
                bool keySet = false;
                static constexpr std::initializer_list<TCEListItemType> nested = {ceStruct, ceEnum, ceFunction,
                                                                                   ceMethod, ceConstructor, ceRegion};
                if (d == 0 || i > b) {
                    if (d == 0) path.clear();
                    else if (!path.empty()) path.pop_back();
                    // A new outermost block. Setting d to 1 sends it through the choice of prefix
                    // below, and its end row becomes the limit for the nested heads that follow.
                    const int e2 = GetNodeEndFromTopLine(i, false);
                    if (e2 > b) {
                        e->nLevel = 0;
                        d = 1;
                        bkind = k;
                        b = e2;
                    }
                    btext = text;
                    bname = name;
                    bline = i;
                } else if (d >= 1 && i < b && OneOf(k, nested)) {
                    // The key begins with the block's name and row, followed by the nested names:
                    // "calc()" at row 15 in "area()" at row 12 gives
                    // "area()0000000012calc()0000000015". The block's own key is the start of that
                    // text, so it sorts directly above.
                    e->itemTypeParent = bkind;
                    e->sLongParent = btext;
                    if (path.empty() || d > prevDepth) path.emplace_back(d, name + L(i));
                    else path.back() = {d, name + L(i)};
                    key = bname + L(bline);
                    for (const auto& pp : path) key += pp.second;
                    keySet = true;
                    e->nLevel = int(path.size());
                    prevDepth = d;
                } else if (d == 1 && i < b && CEHas(ListTypes, ceLocalMethod)) {
                    // Other kinds directly inside a block are listed only when ceLocalMethod is
                    // asked for. The "-" sets their keys apart from those built from a path.
                    e->nLevel = 1;
                    e->itemTypeParent = bkind;
                    e->sLongParent = btext;
                    key = bname + L(bline) + QLatin1Char('-') + name;
                    keySet = true;
                } else if (d == 1 && i < b) {
                    bline = i;
                    return false;
                } else {
                    bline = i;
                }
                if (!keySet) key = name;
                if (d == 1) {
                    // The digit groups members by kind when sorted: constructors, destructors,
                    // types and regions, functions. With bMethodsFirst they get 0 to 3 and stand
                    // before the properties' 4, otherwise 6 to 9 and stand after them. A property
                    // below row m gets no digit.
                    switch (k) {
                    case ceConstructor: prefix = bMethodsFirst ? QStringLiteral("0") : QStringLiteral("6"); break;
                    case ceDestructor: prefix = bMethodsFirst ? QStringLiteral("1") : QStringLiteral("7"); break;
                    case ceStruct: case ceEnum: case ceRegion:
                        prefix = bMethodsFirst ? QStringLiteral("2") : QStringLiteral("8"); break;
                    case ceFunction: case ceMethod:
                        prefix = bMethodsFirst ? QStringLiteral("3") : QStringLiteral("9"); break;
                    case ceProperty: prefix = i <= m ? QStringLiteral("4") : QString(); break;
                    default: break;
                    }
                    if (OneOf(k, {ceConstructor, ceDestructor, ceStruct, ceEnum, ceRegion, ceFunction, ceMethod,
                                  ceProperty}))
                        key = prefix + key;
                } else {
                    // Deeper entries reuse the last prefix, which keeps them in the same group as
                    // the entry they follow.
                    key = prefix + key;
                }
                // Without a name there is nothing to show, but the block step still has to run, as
                // this head may have set b.
                if (key.isEmpty()) return true;
                if (path.empty()) key += L(bline);
                e->itemType = k;
                e->idNr = rr.ff.NodeTopIdNr;
                // Later heads overwrite the record, so what remains is the last listed head at or
                // above the caret whose outer block reaches down to it.
                if (i <= caret && caret <= b) FCEMethodRec = {e->sLong, e->sLongParent, k};
                FCEList2.Add(key, std::move(e));
                return true;
            }();
            if (!blockStep) continue;
            // At the block's end row, or outside of one, the state is reset. A ceDefine head then
            // opens a block of its own, so that heads inside it escape the filter for the whole
            // text.
            if (i == b || b < 0) {
                b = -1;
                bkind = ceNone;
                if (rr.has && rr.ff.ceListItem == ceDefine) {
                    bkind = ceDefine;
                    b = GetNodeEndFromTopLine(i, false);
                }
                btext.clear();
                bname.clear();
            }
        }
        // C++: the class's declared members, which have no fold head of their own.
        if (SyntaxIn(syn, {"Cpp"}) && obj->itemType == ceClass && s >= 0 && c > s) {
            // The bare class name, taken from the head line, is what lets CppDeclaration tell
            // constructors from methods.
            const QString owner = FunctionName(LineText(s).trimmed(), ceClass, syn);
            int depth = 0;
            for (int i = s; i <= c + 1 && i < n; ++i) {
                const QString line = LineText(i);
                // The depth before the line counts: 1 means the line starts directly inside the
                // class braces. After "class A {" the next line has 1, while the lines in an
                // inline method's body have 2 and are skipped. Rows with a fold head were already
                // handled by the pass above.
                const int before = depth;
                depth += BraceDelta(line);
                if (i == s || before != 1 || ReadRow(st, i).head()) continue;
                QString name;
                const TCEListItemType k = CppDeclaration(line, owner, name);
                if (k == ceNone || !CEHas(ListTypes, k)) continue;
                auto e = std::make_unique<TCEListObjectType>();
                e->sShort = bParams || k == ceProperty ? name : name.left(name.indexOf(u'(') < 0 ? name.size() : name.indexOf(u'('));
                e->sLong = line.trimmed();
                e->itemType = k;
                e->idNr = -1;  // no fold: found again by its text
                QString prefix;
                switch (k) {
                case ceConstructor: prefix = bMethodsFirst ? QStringLiteral("0") : QStringLiteral("6"); break;
                case ceDestructor: prefix = bMethodsFirst ? QStringLiteral("1") : QStringLiteral("7"); break;
                case ceMethod: prefix = bMethodsFirst ? QStringLiteral("3") : QStringLiteral("9"); break;
                default: prefix = QStringLiteral("4"); break;
                }
                // A declaration has no block, so the caret must be on its row.
                if (i == caret) FCEMethodRec = {e->sLong, e->sLongParent, k};
                // The same digits as for folded members mix both sorts into one order; the row
                // number puts overloads of one name in text order.
                FCEList2.Add(prefix + name + L(i), std::move(e));
            }
        }
    }
    if (bSort && FCEList2.Count() > 1) FCEList2.Sort();
    if (caretTarget >= 0) {
        // bFind moves the caret to the entry's head. FFindScroll is raised just for the
        // SetTextCursor call and must be lowered again after it.
        FThreadCurX = 0;
        FThreadCurY = caretTarget;
        FFindScroll = true;
        SetTextCursor(0, caretTarget, true);
        FFindScroll = false;
    }
}

// A flat list of named nodes in text order, each with the names of the nodes around it, its row,
// its kind and its level. It stays empty without a syntax definition.
void TQvMemo::GetFunctionList(TFunctionList& AList)
{
    AList.clear();
    if (!SyntaxStyles()) return;
    const QString sep = ClassSeparatorOf(*this);
    const QString syn = SyntaxNameOf(*this);
    // A name that is just one of these characters, such as a lone "{" on its line, names nothing
    // and is dropped.
    static const QString lone = QStringLiteral("=[](){}?#%&@\u00A3$+-/*");
    TQvMemoStrings& st = Store();
    std::lock_guard g(st.LockObject());
    const int n = LineCount();
    std::vector<std::pair<int, QString>> stack;
    for (int i = 0; i + 1 < n; ++i) {
        const TRowRead r = ReadRow(st, i);
        if (!r.has) continue;
        const TCEListItemType k = r.ff.ceListItem;
        const bool tag = r.bits & Bit(abTag);
        if (r.head() && (tag || !OneOf(k, {ceNone, ceUnknown, ceDefine}))) {
            QString name = FunctionName(LineText(i).trimmed(), k, syn);
            if (OneOf(k, {ceMethod, ceConstructor, ceDestructor})) {
                const int q = sep.isEmpty() ? -1 : int(name.indexOf(sep));
                // "Shape::area(double r) const" becomes "Shape::area": the cut starts behind the
                // separator, whose own ":" would otherwise end the name. Without a separator the
                // parameters stay, as in "area(double r)".
                name = q >= 0 ? CutBeforeAny(name, QStringLiteral(" \t({<:;"), q + int(sep.size()))
                              : CutBeforeAny(name, QStringLiteral("{;"));
            } else if (OneOf(k, {ceStruct, ceClass, ceNS, ceFunction})) {
                // A brace block's head ends at its "{" (our definitions give every such block the function kind).
                name = CutBeforeAny(name, QStringLiteral("{;"));
            }
            name = name.trimmed();
            if (name.size() == 1 && lone.contains(name[0])) name.clear();
            if (name.isEmpty()) continue;
            QString display;
            // The open nodes from the outside in, so a method in a class in a namespace reads "ns
            // : Shape : area".
            for (const auto& p : stack) display += p.second + QStringLiteral(" : ");
            display += name;
            // Added before the node goes on the stack, so the level counts just the nodes around
            // it: 0 for an outer one.
            AList.append({display, {name, i, tag ? ceTag : k, int(stack.size())}});
            stack.emplace_back(r.ff.NodeTopIdNr, name);
        }
        // A line that closes several nodes closes each listed one.
        while (r.end() && !stack.empty() && ClosesId(st, i, r, stack.back().first)) stack.pop_back();
    }
}

// Walks up from the caret row to the nearest head of a member kind and returns its identifier.
// Meeting a class or namespace head first means the caret is in no member and gives -1; tags and
// other kinds are passed over. nLevel is written only on success, so the caller has to set it
// beforehand.
int TQvMemo::GetCurrentMethodID(int& nLine, int& nLevel)
{
    nLine = -1;
    TQvMemoStrings& st = Store();
    std::lock_guard g(st.LockObject());
    for (int i = std::min(CurY(), LineCount() - 1); i >= 0; --i) {
        const TRowRead r = ReadRow(st, i);
        if (!r.has || !r.head()) continue;
        const TCEListItemType k = r.ff.ceListItem;
        if (k == ceClass || k == ceNS) return -1;
        if (OneOf(k, {ceStruct, ceEnum, ceFunction, ceMethod, ceConstructor, ceDestructor, ceProperty, ceLine,
                      ceRegion})) {
            nLine = i;
            nLevel = r.ff.NodeLevel;
            return r.ff.NodeTopIdNr;
        }
    }
    return -1;
}

// nClassId has three forms: -100000 for no class, a negated index into FCEList1 when the method's
// line names its class (the third entry gives -2), or the identifier of the container node around
// the caret.
void TQvMemo::GetCurrentClassAndMethodID(int& nClassId, int& nMethodId)
{
    nClassId = -100000;
    int nLevel = -1, nLine = -1;
    nMethodId = GetCurrentMethodID(nLine, nLevel);
    const QString sep = ClassSeparatorOf(*this);
    if (!sep.isEmpty() && nLine >= 0 && nMethodId >= 0 && LineText(nLine).contains(sep)) {
        const QString line = LineText(nLine);
        const QString part = AfterLastBlank(line.left(line.indexOf(sep)));
        if (FCEList1.Count() == 0) return;
        for (int j = 0; j < FCEList1.Count(); ++j)
            if (HoldsName(FCEList1.Strings(j), part)) {
                nClassId = -j;
                return;
            }
        // The class is named on the line but not in the list: one past the last index, negated.
        nClassId = -FCEList1.Count();
        return;
    }
    const int start = nLine >= 0 ? nLine : CurY();
    // With a method found, the container must lie on a lower level than the method; 100 stands in
    // as the bound when there is none.
    const int limit = nLevel >= 0 ? nLevel : 100;
    TQvMemoStrings& st = Store();
    std::lock_guard g(st.LockObject());
    for (int i = std::min(start, LineCount() - 1); i >= 0; --i) {
        const TRowRead r = ReadRow(st, i);
        if (!r.head()) continue;
        const TCEListItemType k = r.ff.ceListItem;
        if (k == ceDefine) {
            nClassId = -100000;
            return;
        }
        if (OneOf(k, {ceNS, ceClass, ceTagScript, ceTagStyle}) && r.ff.NodeLevel < limit) {
            // A class that ends above the start row is a closed neighbour and not the container,
            // so the walk goes on upwards.
            if (GetNodeEndFromTopLine(i, false) > start) {
                nClassId = r.ff.NodeTopIdNr;
                return;
            }
            if (limit == 0) return;
        }
    }
}

// The identifier of the tag at the caret, for XML, HTML and JSON. A row without a tag takes the
// one of the nearest row above that has a positive identifier; without such a row the result is
// not positive.
int TQvMemo::GetCurrentTagID()
{
    if (!(XML() || IsHtml() || IsJSON())) return -1;
    TQvMemoStrings& st = Store();
    std::lock_guard g(st.LockObject());
    const int y = CurY();
    if (y < 0 || y >= LineCount() || !ReadRow(st, y).has) return -1;
    auto tagId = [&](int i) {
        const TAttribute* a = ObjectOf(st, i);
        return a ? a->TagId : 0;
    };
    const TTagPosData& t = FTagPosData;
    // On the row of an end tag the start tag's row is asked, so both ends of an element give the
    // same identifier.
    if (t.StartLen > 0 && t.EndLen > 0 && y == t.EndY) return tagId(t.StartY >= 0 ? t.StartY : y);
    int id = tagId(y);
    for (int i = y - 1; id <= 0 && i >= 0; --i) id = tagId(i);
    return id;
}

// Moves the caret to the head with this identifier and kind; both must match, and without such a
// head the caret stays.
void TQvMemo::GotoIdItem(int id, TCEListItemType itemType)
{
    if (!SyntaxStyles()) return;
    int line = -1;
    {
        TQvMemoStrings& st = Store();
        std::lock_guard g(st.LockObject());
        for (int i = 0; i < LineCount() && line < 0; ++i) {
            const TRowRead r = ReadRow(st, i);
            if (r.head() && r.ff.NodeTopIdNr == id && r.ff.ceListItem == itemType) line = i;
        }
    }
    if (line < 0) return;
    FFindScroll = true;
    SetTextCursor(0, line, true);
    FFindScroll = false;
}

// The text is compared for folded members as well, so an entry whose line has been edited since
// the list was built does not move the caret. For a declared member the first line with the same
// text wins.
void TQvMemo::FindMethodInFoldList(const TCEListObjectType* /*obj1*/, const TCEListObjectType* obj2)
{
    if (!obj2) return;
    int line = -1;
    {
        TQvMemoStrings& st = Store();
        std::lock_guard g(st.LockObject());
        for (int i = 0; i < LineCount() && line < 0; ++i) {
            const TRowRead r = ReadRow(st, i);
            // A declared member has no fold: its line is found by its text.
            if ((obj2->idNr < 0 || (r.head() && r.ff.ceListItem == obj2->itemType && r.ff.NodeTopIdNr == obj2->idNr)) &&
                LineText(i).trimmed() == obj2->sLong)
                line = i;
        }
    }
    if (line < 0) return;
    FFindScroll = true;
    SetTextCursor(0, line, true);
    FFindScroll = false;
}

// Selects the first row whose tag identifier is at least id, so an identifier no row carries leads
// to the next higher one: with 3 and 7 on the rows in that order, 5 goes to the row of 7. On that
// row nr picks which occurrence of s is meant.
void TQvMemo::FindTagFromId(int id, const QString& s, int nr)
{
    int line = -1;
    {
        TQvMemoStrings& st = Store();
        std::lock_guard g(st.LockObject());
        for (int i = 0; i < LineCount() && line < 0; ++i)
            if (const TAttribute* a = ObjectOf(st, i); a && a->TagId >= id) line = i;
    }
    if (line < 0) return;
    const QString text = LineText(line);
    qsizetype pos = -1;
    // A JSON element's caption is not its source text: its line's first non-blank is the place. A text not found
    // gives that place too, never a column before the line.
    if (!IsJSON())
        for (int k = 0, from = 0; k < std::max(1, nr); ++k) {
            // With s "b" and nr 2, "<b><b>" is found at 1, then searched from 2 on and found at 4.
            // A value of nr below 1 counts as 1.
            pos = text.indexOf(s, from);
            if (pos < 0) break;
            from = int(pos) + 1;
        }
    if (pos < 0) {
        pos = 0;
        while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t')) ++pos;
    }
    FFindScroll = true;
    SetTextCursor(int(pos), line, true);
    FFindScroll = false;
    if (isVisible()) SetFocus();
}

void TQvMemo::FindTodoItem(int index)
{
    int line = -1;
    {
        TQvMemoStrings& st = Store();
        std::lock_guard g(st.LockObject());
        for (int i = 0; i < LineCount() && line < 0; ++i)
            if (RowBits(st, i) & Bit(abTodoItem))
                if (const TAttribute* a = ObjectOf(st, i); a && a->TodoId == index) line = i;
    }
    if (line < 0) return;
    const QString text = LineText(line);
    qsizetype p = text.indexOf(QLatin1String("TODO"));
    if (p < 0) p = text.indexOf(QLatin1String("NOTE"));
    FFindScroll = true;
    SetTextCursor(p < 0 ? 0 : int(p), line, true);
    FFindScroll = false;
}

// The first row whose trimmed text starts with s, without regard to case, or -1. With bDecl the
// rows above Start are searched, heads or not, and a Start of 0 means the whole text; otherwise
// only heads from Start on count.
int TQvMemo::FindModuleFunction(const QString& s, bool bDecl, int Start)
{
    TQvMemoStrings& st = Store();
    std::lock_guard g(st.LockObject());
    const int n = LineCount();
    const int from = bDecl ? 0 : std::max(0, Start);
    const int to = bDecl ? (Start == 0 ? n : std::min(Start, n)) : n;
    for (int i = from; i < to; ++i) {
        const TRowRead r = ReadRow(st, i);
        if (!bDecl && !r.head()) continue;
        const bool match = LineText(i).trimmed().startsWith(s, Qt::CaseInsensitive);
        if (match) return i;
        // A class or method that does not match is jumped over to its end row, so that lines
        // inside it are not taken for module level ones.
        if (r.head() && (r.ff.ceListItem == ceClass || r.ff.ceListItem == ceMethod))
            i = std::max(i, GetNodeEndFromTopLine(i, false));
    }
    return -1;
}

// Puts a chosen member in place of the selection. "area(double r)" inserts "area()", sets the
// caret between the parentheses and shows the full signature as the parameter hint; a name without
// "(" is inserted as it is.
void TQvMemo::InsertAutoClassMember(const QString& s)
{
    if (ReadOnly() || CommandBlocked(cgCompare)) return;
    const int p = int(s.indexOf(u'('));
    if (p >= 0) {
        SetSelectionText(s.left(p + 1) + QLatin1Char(')'));
        SetTextCursor(CurX() - 1, CurY(), true);
        // The hint text must be set before UpdateParameterHint is called. A signature without its
        // ")" leaves the old text in place.
        if (s.contains(u')')) FHintString = s.trimmed();
        UpdateParameterHint(true, false);
    } else {
        SetSelectionText(s);
    }
}

// Tells the handler, if there is one, that a list has changed; a null list stands for the
// bookmarks.
void TQvMemo::UpdateTodoList(bool bBookmarks)
{
    if (OnUpdateTodoList) OnUpdateTodoList(this, bBookmarks ? nullptr : &TodoList);
}

void TQvMemo::UpdateTodoList(bool bBookmarks, const QList<TBkTodoItem>& items)
{
    if (bBookmarks) {
        UpdateTodoList(true);
        return;
    }
    TodoList.clear();
    FTodoEntries.Clear();
    for (const TBkTodoItem& t : items) {
        auto e = std::make_unique<TCEListObjectType>();
        e->sShort = t.sShort;
        e->sLong = t.sLong;
        e->itemType = t.itemType;
        e->idNr = t.idNr;
        TodoList << t.sShort;
        FTodoEntries.Add(t.sShort, std::move(e));
    }
    UpdateTodoList(false);
}
