// The global routines every dialect has (the list the script editor shows). Nothing here reaches files,
// processes, the network or libraries: only registered host objects do.
#include "ScriptTree.h"

#include "platform/DateTime.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QTime>
#include <QVarLengthArray>

#include <cmath>
#include <optional>

namespace ScriptTree {

namespace {
enum TBuiltin {
    bIntToStr, bFloatToStr, bDateToStr, bTimeToStr, bDateTimeToStr, bVarToStr, bStrToInt, bStrToFloat, bStrToDate,
    bStrToTime, bStrToDateTime, bFormat, bFormatFloat, bFormatDateTime, bFormatMaskText, bEncodeDate, bDecodeDate,
    bEncodeTime, bDecodeTime, bDate, bTime, bNow, bDayOfWeek, bIsLeapYear, bDaysInMonth, bLength, bCopy, bPos,
    bDelete, bInsert, bUppercase, bLowercase, bTrim, bNameCase, bCompareText, bChr, bOrd, bSetLength, bRound,
    bTrunc, bInt, bFrac, bSqrt, bAbs, bSin, bCos, bArcTan, bTan, bExp, bLn, bPi, bInc, bDec, bRaiseException,
    bShowMessage, bRandomize, bRandom, bValidInt, bValidFloat, bValidDate, bCreateOleObject, bVarArrayCreate,
    bLow, bHigh, bAssigned, bExceptionMessage, bOdd, bIntToHex, bMessageDlg, bInputBox, bInputQuery
};

struct TBuiltinInfo {
    const char* Name;
    unsigned VarMask;
    int Min, Max;
};

const TBuiltinInfo kBuiltins[] = {
    {"IntToStr", 0, 1, 1}, {"FloatToStr", 0, 1, 1}, {"DateToStr", 0, 1, 1}, {"TimeToStr", 0, 1, 1},
    {"DateTimeToStr", 0, 1, 1}, {"VarToStr", 0, 1, 1}, {"StrToInt", 0, 1, 1}, {"StrToFloat", 0, 1, 1},
    {"StrToDate", 0, 1, 1}, {"StrToTime", 0, 1, 1}, {"StrToDateTime", 0, 1, 1}, {"Format", 0, 2, 2},
    {"FormatFloat", 0, 2, 2}, {"FormatDateTime", 0, 2, 2}, {"FormatMaskText", 0, 2, 2}, {"EncodeDate", 0, 3, 3},
    {"DecodeDate", 0xE, 4, 4}, {"EncodeTime", 0, 4, 4}, {"DecodeTime", 0x1E, 5, 5}, {"Date", 0, 0, 0},
    {"Time", 0, 0, 0}, {"Now", 0, 0, 0}, {"DayOfWeek", 0, 1, 1}, {"IsLeapYear", 0, 1, 1}, {"DaysInMonth", 0, 2, 2},
    {"Length", 0, 1, 1}, {"Copy", 0, 3, 3}, {"Pos", 0, 2, 2}, {"Delete", 1, 3, 3}, {"Insert", 2, 3, 3},
    {"Uppercase", 0, 1, 1}, {"Lowercase", 0, 1, 1}, {"Trim", 0, 1, 1}, {"NameCase", 0, 1, 1},
    {"CompareText", 0, 2, 2}, {"Chr", 0, 1, 1}, {"Ord", 0, 1, 1}, {"SetLength", 1, 2, 2}, {"Round", 0, 1, 1},
    {"Trunc", 0, 1, 1}, {"Int", 0, 1, 1}, {"Frac", 0, 1, 1}, {"Sqrt", 0, 1, 1}, {"Abs", 0, 1, 1}, {"Sin", 0, 1, 1},
    {"Cos", 0, 1, 1}, {"ArcTan", 0, 1, 1}, {"Tan", 0, 1, 1}, {"Exp", 0, 1, 1}, {"Ln", 0, 1, 1}, {"Pi", 0, 0, 0},
    {"Inc", 1, 1, 2}, {"Dec", 1, 1, 2}, {"RaiseException", 0, 1, 1}, {"ShowMessage", 0, 1, 1},
    {"Randomize", 0, 0, 0}, {"Random", 0, 0, 1}, {"ValidInt", 0, 1, 1}, {"ValidFloat", 0, 1, 1},
    {"ValidDate", 0, 1, 1}, {"CreateOleObject", 0, 1, 1}, {"VarArrayCreate", 0, 2, 2}, {"Low", 0, 1, 1},
    {"High", 0, 1, 1}, {"Assigned", 0, 1, 1}, {"ExceptionMessage", 0, 0, 0}, {"Odd", 0, 1, 1},
    {"IntToHex", 0, 2, 2}, {"MessageDlg", 0, 3, 4}, {"InputBox", 0, 3, 3}, {"InputQuery", 4, 3, 3},
};

QDateTime ToDateTime(double V) { return DateTimeUtil::ToQDateTime(V); }
double FromDateTime(const QDateTime& V) { return DateTimeUtil::FromQDateTime(V); }

// Delphi's Format for %s %d %u %x %f %n %e %g %%, with width and precision.
QString FormatArgs(const QString& Fmt, const TScriptValue& Args) {
    const TScriptArray empty;
    const TScriptArray& a = Args.Kind == TScriptValue::vArr && Args.A ? *Args.A : empty;
    QString out;
    size_t next = 0;
    for (qsizetype i = 0; i < Fmt.size(); ++i) {
        if (Fmt[i] != u'%') { out += Fmt[i]; continue; }
        if (i + 1 < Fmt.size() && Fmt[i + 1] == u'%') { out += u'%'; ++i; continue; }
        qsizetype j = i + 1;
        bool left = false;
        if (j < Fmt.size() && Fmt[j] == u'-') { left = true; ++j; }
        int width = 0, prec = -1;
        while (j < Fmt.size() && Fmt[j].isDigit()) width = std::min(width * 10 + Fmt[j++].digitValue(), 1000);
        if (j < Fmt.size() && Fmt[j] == u'.') {
            prec = 0;
            ++j;
            while (j < Fmt.size() && Fmt[j].isDigit()) prec = std::min(prec * 10 + Fmt[j++].digitValue(), 100);
        }
        if (j >= Fmt.size()) { out += Fmt.mid(i); break; }
        const QChar c = Fmt[j].toLower();
        const TScriptValue v = next < a.size() ? a[next] : TScriptValue();
        ++next;
        QString piece;
        switch (c.unicode()) {
        case 'd': case 'u': piece = QString::number(v.ToInt()); break;
        case 'x': piece = QString::number(v.ToInt(), 16).toUpper(); break;
        case 'f': piece = QString::number(v.ToFloat(), 'f', prec < 0 ? 2 : prec); break;
        case 'n': piece = QLocale().toString(v.ToFloat(), 'f', prec < 0 ? 2 : prec); break;
        case 'e': piece = QString::number(v.ToFloat(), 'e', prec < 0 ? 6 : prec); break;
        case 'g': piece = QString::number(v.ToFloat(), 'g', prec < 0 ? 15 : prec); break;
        default: piece = v.ToString(); if (prec >= 0) piece = piece.left(prec); break;
        }
        if (piece.size() < width) piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
        i = j;
    }
    return out;
}

// FormatFloat's "0", "#", "." and "," pattern characters.
QString FormatFloatPattern(const QString& Pattern, double V) {
    const qsizetype dot = Pattern.indexOf(u'.');
    int decimals = 0, minDecimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < Pattern.size(); ++i) {
            if (Pattern[i] == u'0') { ++decimals; ++minDecimals; }
            else if (Pattern[i] == u'#') ++decimals;
        }
    QString s = Pattern.contains(u',') ? QLocale().toString(V, 'f', decimals) : QString::number(V, 'f', decimals);
    if (decimals > minDecimals && s.contains(u'.')) {
        while (s.size() > 1 && s.endsWith(u'0') && s.size() - s.indexOf(u'.') - 1 > minDecimals) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}
}  // namespace

int FindBuiltin(const QString& Name, unsigned& VarMask, int& MinArgs, int& MaxArgs) {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < int(std::size(kBuiltins)); ++i) h.insert(QString::fromLatin1(kBuiltins[i].Name).toUpper(), i);
        return h;
    }();
    const int i = index.value(Name.toUpper(), -1);
    if (i < 0) return -1;
    VarMask = kBuiltins[i].VarMask;
    MinArgs = kBuiltins[i].Min;
    MaxArgs = kBuiltins[i].Max;
    return i;
}

PExpr OuterNameExpr(TProgram& P, const QString& Name, const QString& Key, const std::function<std::vector<PExpr>()>& Args,
                    QString& Error) {
    unsigned mask = 0;
    int mn = 0, mx = 0;
    const int id = FindBuiltin(Name, mask, mn, mx);
    if (id >= 0) {
        auto b = std::make_unique<TBuiltinCall>();
        b->Id = id;
        b->Args = Args();
        if (int(b->Args.size()) < mn || int(b->Args.size()) > mx) {
            Error = QStringLiteral("Wrong number of parameters for '%1'").arg(Name);
            return nullptr;
        }
        for (size_t i = 0; i < b->Args.size(); ++i)
            if (((mask >> i) & 1u) && !b->Args[i]->IsLValue()) {
                Error = QStringLiteral("Variable expected for '%1'").arg(Name);
                return nullptr;
            }
        return b;
    }
    if (P.Global && P.Global->FindObject(Name)) {
        auto o = std::make_unique<TGlobalObject>();
        o->Name = Name;
        return o;
    }
    if (QVariant v; P.Global && P.Global->FindConst(Name, v)) {
        auto c = std::make_unique<TConst>();
        c->V = TScriptValue::FromVariant(v);
        return c;
    }
    if ((P.Global && P.Global->FindClass(Name)) || Key == u"EXCEPTION") {
        auto c = std::make_unique<TClassRef>();
        c->Name = Name;
        return c;
    }
    Error = QStringLiteral("Unknown identifier: %1").arg(Name);
    return nullptr;
}

std::vector<TBuiltinEntry> BuiltinList() {
    std::vector<TBuiltinEntry> list;
    list.reserve(std::size(kBuiltins));
    for (const TBuiltinInfo& b : kBuiltins) list.push_back({QString::fromLatin1(b.Name), b.VarMask, b.Min, b.Max});
    return list;
}

TScriptValue TBuiltinCall::Eval(TExec& X) {
    // Most calls have a few arguments: no allocation for them.
    QVarLengthArray<TScriptValue, 4> a;
    for (const PExpr& e : Args) a.push_back(e->Eval(X));
    auto arg = [&](size_t i) -> const TScriptValue& {
        static const TScriptValue none;
        return qsizetype(i) < a.size() ? a[qsizetype(i)] : none;
    };
    using V = TScriptValue;
    V r;
    // The conversions by the user's locale make it when they need it.
    std::optional<QLocale> locale;
    auto loc = [&locale]() -> const QLocale& {
        if (!locale) locale.emplace();
        return *locale;
    };
    switch (Id) {
    case bIntToStr: r = V(QString::number(arg(0).ToInt())); break;
    case bFloatToStr: r = V(QString::number(arg(0).ToFloat(), 'g', 15)); break;
    case bDateToStr: r = V(loc().toString(ToDateTime(arg(0).ToFloat()).date(), QLocale::ShortFormat)); break;
    case bTimeToStr: r = V(loc().toString(ToDateTime(arg(0).ToFloat()).time(), QLocale::LongFormat)); break;
    case bDateTimeToStr: r = V(DateTimeUtil::FormatDateTime(QString(), ToDateTime(arg(0).ToFloat()))); break;
    case bVarToStr: r = V(arg(0).ToString()); break;
    case bStrToInt: {
        bool ok = false;
        const QString s = arg(0).ToString().trimmed();
        const qlonglong v = s.startsWith(u'$') ? s.mid(1).toLongLong(&ok, 16) : s.toLongLong(&ok);
        if (!ok) X.Fail(*this, QStringLiteral("'%1' is not a valid integer value").arg(s));
        r = V(std::int64_t(v));
        break;
    }
    case bStrToFloat: {
        bool ok = false;
        const QString s = arg(0).ToString().trimmed();
        double v = loc().toDouble(s, &ok);
        if (!ok) v = s.toDouble(&ok);
        if (!ok) X.Fail(*this, QStringLiteral("'%1' is not a valid floating point value").arg(s));
        r = V(v);
        break;
    }
    case bStrToDate: case bStrToTime: case bStrToDateTime: {
        const QString s = arg(0).ToString().trimmed();
        QDateTime dt;
        if (Id == bStrToTime) {
            QTime t = loc().toTime(s, QLocale::ShortFormat);
            if (!t.isValid()) t = loc().toTime(s, QLocale::LongFormat);
            if (!t.isValid()) t = QTime::fromString(s, Qt::ISODate);
            if (t.isValid()) r = TScriptValue::DateTime(t.msecsSinceStartOfDay() / 86400000.0);
            else X.Fail(*this, QStringLiteral("'%1' is not a valid time").arg(s));
            break;
        }
        dt = loc().toDateTime(s, QLocale::ShortFormat);
        if (!dt.isValid()) {
            const QDate d = loc().toDate(s, QLocale::ShortFormat);
            if (d.isValid()) dt = d.startOfDay();
        }
        if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) X.Fail(*this, QStringLiteral("'%1' is not a valid date").arg(s));
        r = TScriptValue::DateTime(FromDateTime(dt));
        break;
    }
    case bFormat: r = V(FormatArgs(arg(0).ToString(), arg(1))); break;
    case bFormatFloat: r = V(FormatFloatPattern(arg(0).ToString(), arg(1).ToFloat())); break;
    case bFormatDateTime: r = V(DateTimeUtil::FormatDateTime(arg(0).ToString(), ToDateTime(arg(1).ToFloat()))); break;
    case bFormatMaskText: r = V(arg(1).ToString()); break;
    case bEncodeDate: {
        const QDate d(int(arg(0).ToInt()), int(arg(1).ToInt()), int(arg(2).ToInt()));
        if (!d.isValid()) X.Fail(*this, QStringLiteral("Invalid argument to date encode"));
        r = TScriptValue::DateTime(double(QDate(1899, 12, 30).daysTo(d)));
        break;
    }
    case bDecodeDate: {
        const QDate d = QDate(1899, 12, 30).addDays(std::int64_t(std::floor(arg(0).ToFloat())));
        a[1] = V(d.year());
        a[2] = V(d.month());
        a[3] = V(d.day());
        break;
    }
    case bEncodeTime: {
        const QTime t(int(arg(0).ToInt()), int(arg(1).ToInt()), int(arg(2).ToInt()), int(arg(3).ToInt()));
        if (!t.isValid()) X.Fail(*this, QStringLiteral("Invalid argument to time encode"));
        r = TScriptValue::DateTime(t.msecsSinceStartOfDay() / 86400000.0);
        break;
    }
    case bDecodeTime: {
        const double f = arg(0).ToFloat() - std::floor(arg(0).ToFloat());
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(std::llround(f * 86400000.0)) % 86400000);
        a[1] = V(t.hour());
        a[2] = V(t.minute());
        a[3] = V(t.second());
        a[4] = V(t.msec());
        break;
    }
    case bDate: r = TScriptValue::DateTime(std::floor(DateTimeUtil::Now())); break;
    case bTime: { const double n = DateTimeUtil::Now(); r = TScriptValue::DateTime(n - std::floor(n)); break; }
    case bNow: r = TScriptValue::DateTime(DateTimeUtil::Now()); break;
    case bDayOfWeek: r = V(ToDateTime(arg(0).ToFloat()).date().dayOfWeek() % 7 + 1); break;
    case bIsLeapYear: r = V(QDate::isLeapYear(int(arg(0).ToInt()))); break;
    case bDaysInMonth: r = V(QDate(int(arg(0).ToInt()), int(arg(1).ToInt()), 1).daysInMonth()); break;
    case bLength:
        r = arg(0).Kind == V::vArr ? V(std::int64_t(arg(0).A ? arg(0).A->size() : 0)) : V(std::int64_t(arg(0).ToString().size()));
        break;
    case bCopy: {
        const QString s = arg(0).ToString();
        const std::int64_t from = std::max<std::int64_t>(1, arg(1).ToInt()), n = arg(2).ToInt();
        r = V(from > s.size() || n <= 0 ? QString() : s.mid(qsizetype(from - 1), qsizetype(std::min<std::int64_t>(n, s.size()))));
        break;
    }
    case bPos: r = V(std::int64_t(arg(1).ToString().indexOf(arg(0).ToString()) + 1)); break;
    case bDelete: {
        QString s = arg(0).ToString();
        const std::int64_t from = arg(1).ToInt(), n = arg(2).ToInt();
        if (from >= 1 && from <= s.size() && n > 0) s.remove(qsizetype(from - 1), qsizetype(std::min<std::int64_t>(n, s.size())));
        a[0] = V(s);
        break;
    }
    case bInsert: {
        QString s = arg(1).ToString();
        const std::int64_t at = std::clamp<std::int64_t>(arg(2).ToInt(), 1, s.size() + 1);
        s.insert(qsizetype(at - 1), arg(0).ToString());
        if (s.size() > 64 * 1024 * 1024) X.Fail(*this, QStringLiteral("Out of memory: string too long"));
        a[1] = V(s);
        break;
    }
    case bUppercase: r = V(arg(0).ToString().toUpper()); break;
    case bLowercase: r = V(arg(0).ToString().toLower()); break;
    case bTrim: r = V(arg(0).ToString().trimmed()); break;
    case bNameCase: {
        QString s = arg(0).ToString().toLower();
        for (qsizetype i = 0; i < s.size(); ++i)
            if (i == 0 || !s[i - 1].isLetter()) s[i] = s[i].toUpper();
        r = V(s);
        break;
    }
    case bCompareText: r = V(arg(0).ToString().compare(arg(1).ToString(), Qt::CaseInsensitive)); break;
    case bChr: r = V(QString(QChar(char16_t(arg(0).ToInt() & 0xFFFF)))); break;
    case bOrd: {
        const V& v = arg(0);
        r = v.Kind == V::vStr ? V(std::int64_t(v.S.isEmpty() ? 0 : v.S[0].unicode())) : V(v.ToInt());
        break;
    }
    case bSetLength: {
        const std::int64_t n = arg(1).ToInt();
        if (n < 0 || n > 64 * 1024 * 1024) X.Fail(*this, QStringLiteral("Out of memory: length %1").arg(n));
        if (arg(0).Kind == V::vArr) {
            TScriptArray copy = arg(0).A ? *arg(0).A : TScriptArray();
            copy.resize(size_t(n));
            a[0] = V::Array(std::move(copy));
        } else {
            QString s = arg(0).ToString();
            s.resize(qsizetype(n), u' ');
            a[0] = V(s);
        }
        break;
    }
    case bRound: r = V(std::int64_t(std::nearbyint(arg(0).ToFloat()))); break;
    case bTrunc: r = V(arg(0).ToInt()); break;
    case bInt: r = V(std::trunc(arg(0).ToFloat())); break;
    case bFrac: { const double v = arg(0).ToFloat(); r = V(v - std::trunc(v)); break; }
    case bSqrt: r = V(std::sqrt(arg(0).ToFloat())); break;
    case bAbs: r = arg(0).Kind == V::vInt ? V(std::int64_t(arg(0).I < 0 ? 0 - quint64(arg(0).I) : arg(0).I)) : V(std::fabs(arg(0).ToFloat())); break;
    case bSin: r = V(std::sin(arg(0).ToFloat())); break;
    case bCos: r = V(std::cos(arg(0).ToFloat())); break;
    case bArcTan: r = V(std::atan(arg(0).ToFloat())); break;
    case bTan: r = V(std::tan(arg(0).ToFloat())); break;
    case bExp: r = V(std::exp(arg(0).ToFloat())); break;
    case bLn: r = V(std::log(arg(0).ToFloat())); break;
    case bPi: r = V(M_PI); break;
    case bInc: case bDec: {
        const std::int64_t step = a.size() > 1 ? arg(1).ToInt() : 1;
        a[0] = V(std::int64_t(quint64(arg(0).ToInt()) + quint64(Id == bInc ? step : -step)));
        break;
    }
    case bRaiseException: X.Fail(*this, arg(0).ToString());
    case bShowMessage:
        if (X.P.Component->Services.ShowMessage) X.P.Component->Services.ShowMessage(arg(0).ToString());
        break;
    case bRandomize: break;
    case bRandom:
        r = a.empty() ? V(QRandomGenerator::global()->generateDouble())
                      : V(std::int64_t(arg(0).ToInt() > 0 ? QRandomGenerator::global()->bounded(qint64(arg(0).ToInt())) : 0));
        break;
    case bValidInt: { bool ok = false; arg(0).ToString().trimmed().toLongLong(&ok); r = V(ok); break; }
    case bValidFloat: {
        bool ok = false;
        loc().toDouble(arg(0).ToString().trimmed(), &ok);
        if (!ok) arg(0).ToString().trimmed().toDouble(&ok);
        r = V(ok);
        break;
    }
    case bValidDate: {
        const QString s = arg(0).ToString().trimmed();
        r = V(loc().toDate(s, QLocale::ShortFormat).isValid() || QDate::fromString(s, Qt::ISODate).isValid());
        break;
    }
    case bCreateOleObject: X.Fail(*this, QStringLiteral("CreateOleObject is not available"));
    case bVarArrayCreate: {
        const V& b = arg(0);
        std::int64_t lo = 0, hi = -1;
        if (b.Kind == V::vArr && b.A && b.A->size() >= 2) { lo = (*b.A)[0].ToInt(); hi = (*b.A)[1].ToInt(); }
        if (hi - lo + 1 < 0 || hi - lo + 1 > std::int64_t(16 * 1024 * 1024)) X.Fail(*this, QStringLiteral("Out of memory: array too large"));
        r = V::Array(TScriptArray(size_t(hi - lo + 1)));
        break;
    }
    case bLow: r = V(arg(0).Kind == V::vStr ? 1 : 0); break;
    case bHigh:
        r = arg(0).Kind == V::vArr ? V(std::int64_t(arg(0).A ? arg(0).A->size() : 0) - 1) : V(std::int64_t(arg(0).ToString().size()));
        break;
    case bAssigned: r = V(arg(0).Kind == V::vObj && IScriptHost::Alive(arg(0).O)); break;
    case bExceptionMessage: r = V(X.P.LastException); break;
    case bOdd: r = V((arg(0).ToInt() & 1) != 0); break;
    case bIntToHex: r = V(QString::number(arg(0).ToInt(), 16).toUpper().rightJustified(int(std::clamp<std::int64_t>(arg(1).ToInt(), 0, 64)), u'0')); break;
    case bMessageDlg: {
        // Buttons as bits (mbYes + mbNo) or as a set literal ([mbYes, mbNo]).
        int buttons = 0;
        if (arg(2).Kind == V::vArr) {
            if (arg(2).A)
                for (const V& b : *arg(2).A) buttons |= int(b.ToInt());
        } else {
            buttons = int(arg(2).ToInt());
        }
        const TScriptServices& own = X.P.Component->Services;
        const auto& dlg = own.MessageDlg ? own.MessageDlg : TScriptServices::Defaults().MessageDlg;
        r = V(std::int64_t(dlg ? dlg(arg(0).ToString(), int(arg(1).ToInt()), buttons) : 2));  // mrCancel
        break;
    }
    case bInputBox: case bInputQuery: {
        const TScriptServices& own = X.P.Component->Services;
        const auto& ask = own.InputQuery ? own.InputQuery : TScriptServices::Defaults().InputQuery;
        QString value = arg(2).ToString();
        const bool ok = ask && ask(arg(0).ToString(), arg(1).ToString(), value);
        if (Id == bInputBox) {
            r = V(ok ? value : arg(2).ToString());
        } else {
            if (ok) a[2] = V(value);
            r = V(ok);
        }
        break;
    }
    default: X.Fail(*this, QStringLiteral("Unknown routine"));
    }
    const unsigned mask = kBuiltins[Id].VarMask;
    for (size_t i = 0; i < Args.size() && i < 32; ++i)
        if ((mask >> i) & 1u) Args[i]->Assign(X, a[i]);
    return r;
}

}  // namespace ScriptTree
