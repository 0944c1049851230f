#include "ScriptStrings.h"

#include "ScriptClasses.h"
#include "platform/AnsiCodePage.h"

#include <QCollator>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {
// Without regard to case in the user's locale.
int CompareNoCase(const QString& A, const QString& B) {
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(A, B);
}

IScriptHost* ObjectArg(const QVariant& V) { return ScriptHostFromVariant(V); }

}  // namespace

void TWStringlist::Register(TScriptGlobalUnit& Unit) {
    TScriptClassInfo* base = Unit.AddClass(QStringLiteral("TStringlist"), QStringLiteral("TObject"));
    base->Factory = [](const QVariantList&) { return new TWStringlist(QStringLiteral("TStringlist")); };
    TScriptClassInfo* c = Unit.AddClass(QStringLiteral("TWStringlist"), QStringLiteral("TStringlist"));
    for (const char* d : {"function Add(const S: string): Integer", "function AddObject(const S: string; AObject: TObject): Integer",
                          "procedure Clear", "function Create: TWStringlist", "procedure Delete(Index: Integer)",
                          "procedure Free", "function IndexOf(const S: string): Integer",
                          "function IndexOfName(const Name: string): Integer", "function IndexOfObject(AObject: TObject): Integer",
                          "procedure Insert(Index: Integer; const S: string)",
                          "procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
                          "procedure LoadFromFile(const FileName: string)", "procedure LoadFromStream(Stream: TStream)",
                          "procedure SaveToFile(const FileName: string)", "procedure SaveToStream(Stream: TStream)",
                          "function GetCount: Integer", "function GetName(const Index: Integer): string",
                          "function GetObject(const Index: Integer): TObject", "function GetValue(const Index: Integer): string",
                          "function GetString(const Index: Integer): string",
                          "procedure SetObject(const Index: Integer; const AObject: TObject)",
                          "procedure SetString(const Index: Integer; const S: string)", "function GetText: string",
                          "procedure SetText(const S: string)", "function Find(S: string): Integer", "procedure Sort"})
        c->AddMethod(QString::fromLatin1(d));
    c->Factory = [](const QVariantList&) { return new TWStringlist; };
    base->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"), true);
    base->AddProperty(QStringLiteral("Text"), QStringLiteral("string"));
    base->AddIndexProperty(QStringLiteral("Strings"), QStringLiteral("Integer"), QStringLiteral("string"));
}

QString TWStringlist::Text() const {
    QString s;
    for (const QString& l : Lines) s += l + QStringLiteral("\r\n");
    return s;
}

void TWStringlist::SetText(const QString& S) {
    Lines.clear();
    Objects.clear();
    QString t = S;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (t.endsWith(u'\n')) t.chop(1);
    if (!S.isEmpty()) Lines = t.split(u'\n');
    for (qsizetype i = 0; i < Lines.size(); ++i) Objects << nullptr;
}

int TWStringlist::IndexOfName(const QString& Name) const {
    for (int i = 0; i < Lines.size(); ++i) {
        const qsizetype eq = Lines[i].indexOf(u'=');
        if (eq >= 0 && Lines[i].left(eq).compare(Name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

int TWStringlist::Find(const QString& S) const {
    int lo = 0, hi = int(Lines.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareNoCase(Lines[mid], S);
        if (c == 0) return mid;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

void TWStringlist::Sort() {
    std::vector<int> order(size_t(Lines.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return CompareNoCase(Lines[a], Lines[b]) < 0; });
    QStringList lines;
    QList<IScriptHost*> objects;
    for (int i : order) {
        lines << Lines[i];
        objects << Objects.value(i);
    }
    Lines = lines;
    Objects = objects;
}

void TWStringlist::LoadFromFile(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) ScriptHostError(QStringLiteral("Cannot open file \"%1\"").arg(FileName));
    LoadFromBytes(f.read(256 * 1024 * 1024));
}

void TWStringlist::LoadFromBytes(const QByteArray& data) {
    TEncoding enc = eAnsi;
    QString text;
    if (data.startsWith("\xEF\xBB\xBF")) {
        enc = eUtf8;
        text = QString::fromUtf8(data.mid(3));
    } else if (data.startsWith("\xFF\xFE")) {
        enc = eUtf16LE;
        QStringDecoder d(QStringConverter::Utf16LE);
        text = d.decode(data.mid(2));
    } else if (data.startsWith("\xFE\xFF")) {
        enc = eUtf16BE;
        QStringDecoder d(QStringConverter::Utf16BE);
        text = d.decode(data.mid(2));
    } else {
        text = AnsiCodePage::ToUnicode(data);
    }
    SetText(text);
    Encoding = enc;
    Loaded = true;
}

QByteArray TWStringlist::SaveBytes() const {
    const QString text = Text();
    TEncoding enc = Encoding;
    // A list that never read a file: ANSI when every character fits it, else UTF-8 with its mark (ANSI alone
    // would turn the others into "?").
    if (!Loaded && AnsiCodePage::ToUnicode(AnsiCodePage::FromUnicode(text)) != text) enc = eUtf8;
    switch (enc) {
    case eUtf8: return "\xEF\xBB\xBF" + text.toUtf8();
    case eUtf16LE: { QStringEncoder e(QStringConverter::Utf16LE); return "\xFF\xFE" + QByteArray(e.encode(text)); }
    case eUtf16BE: { QStringEncoder e(QStringConverter::Utf16BE); return "\xFE\xFF" + QByteArray(e.encode(text)); }
    default: return AnsiCodePage::FromUnicode(text);
    }
}

void TWStringlist::SaveToFile(const QString& FileName) const {
    const QByteArray bytes = SaveBytes();
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        ScriptHostError(QStringLiteral("Cannot create file \"%1\"").arg(FileName));
}

QVariant TWStringlist::ScriptCall(const QString& N, QVariantList& A) {
    auto i = [&](int k) { return A.value(k).toLongLong(); };
    auto s = [&](int k) { return A.value(k).toString(); };
    const qint64 count = Lines.size();
    if (N == u"ADD" || N == u"ADDOBJECT") {
        Lines << s(0);
        Objects << (N == u"ADDOBJECT" ? ObjectArg(A.value(1)) : nullptr);
        return count;
    }
    if (N == u"CLEAR") { Lines.clear(); Objects.clear(); return 0; }
    if (N == u"DELETE") { ScriptCheckIndex(i(0), count); Lines.removeAt(i(0)); Objects.removeAt(i(0)); return 0; }
    if (N == u"FIND") return Find(s(0));
    if (N == u"GETCOUNT" ) return count;
    if (N == u"GETNAME") { ScriptCheckIndex(i(0), count); const qsizetype eq = Lines[i(0)].indexOf(u'='); return eq < 0 ? QString() : Lines[i(0)].left(eq); }
    if (N == u"GETOBJECT") { ScriptCheckIndex(i(0), count); return ScriptHostToVariant(IScriptHost::Alive(Objects[i(0)]) ? Objects[i(0)] : nullptr); }
    if (N == u"GETSTRING" || N == u"STRINGS.GET") { ScriptCheckIndex(i(0), count); return Lines[i(0)]; }
    if (N == u"GETTEXT") return Text();
    if (N == u"GETVALUE") { ScriptCheckIndex(i(0), count); const qsizetype eq = Lines[i(0)].indexOf(u'='); return eq < 0 ? QString() : Lines[i(0)].mid(eq + 1); }
    if (N == u"INDEXOFNAME") return IndexOfName(s(0));
    if (N == u"INDEXOFOBJECT") {
        IScriptHost* o = ObjectArg(A.value(0));
        return int(Objects.indexOf(o));
    }
    if (N == u"INDEXOF") {
        for (int k = 0; k < Lines.size(); ++k)
            if (Lines[k].compare(s(0), Qt::CaseInsensitive) == 0) return k;
        return -1;
    }
    if (N == u"INSERT" || N == u"INSERTOBJECT") {
        ScriptCheckIndex(i(0), count + 1);
        Lines.insert(i(0), s(1));
        Objects.insert(i(0), N == u"INSERTOBJECT" ? ObjectArg(A.value(2)) : nullptr);
        return 0;
    }
    if (N == u"LOADFROMFILE") { LoadFromFile(s(0)); return 0; }
    if (N == u"SAVETOFILE") { SaveToFile(s(0)); return 0; }
    if (N == u"LOADFROMSTREAM" || N == u"SAVETOSTREAM") {
        // From the stream's position to its end, or written at its position.
        QIODevice* d = ScriptStreamDevice(ObjectArg(A.value(0)));
        if (!d) throw std::runtime_error("A stream is expected");
        if (N == u"LOADFROMSTREAM") {
            LoadFromBytes(d->readAll());
        } else {
            const QByteArray bytes = SaveBytes();
            if (d->write(bytes) != bytes.size()) throw std::runtime_error("Stream write error");
        }
        return 0;
    }
    if (N == u"SETOBJECT") { ScriptCheckIndex(i(0), count); Objects[i(0)] = ObjectArg(A.value(1)); return 0; }
    if (N == u"SETSTRING" || N == u"STRINGS.SET") { ScriptCheckIndex(i(0), count); Lines[i(0)] = s(1); return 0; }
    if (N == u"SETTEXT") { SetText(s(0)); return 0; }
    if (N == u"SORT") { Sort(); return 0; }
    return 0;
}

QVariant TWStringlist::ScriptGet(const QString& N) {
    if (N == u"COUNT") return qint64(Lines.size());
    if (N == u"TEXT") return Text();
    return 0;
}

void TWStringlist::ScriptSet(const QString& N, const QVariant& V) {
    if (N == u"TEXT") SetText(V.toString());
}
