#include "ScriptSettings.h"

#include "common/MemIni.h"
#include "platform/AnsiCodePage.h"
#include "platform/DateTime.h"
#include "platform/IniText.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <stdexcept>

namespace {
QLocale NumberLocale() {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

QString DateText(double V) { return QLocale().toString(DateTimeUtil::ToQDateTime(V).date(), QLocale::ShortFormat); }
QString TimeText(double V) { return QLocale().toString(DateTimeUtil::ToQDateTime(V).time(), QLocale::LongFormat); }

bool ParseDate(const QString& S, double& Out) {
    const QDate d = QLocale().toDate(S.trimmed(), QLocale::ShortFormat);
    if (!d.isValid()) return false;
    Out = double(QDate(1899, 12, 30).daysTo(d));
    return true;
}

bool ParseTime(const QString& S, double& Out) {
    QTime t = QLocale().toTime(S.trimmed(), QLocale::LongFormat);
    if (!t.isValid()) t = QLocale().toTime(S.trimmed(), QLocale::ShortFormat);
    if (!t.isValid()) return false;
    Out = t.msecsSinceStartOfDay() / 86400000.0;
    return true;
}
}  // namespace

TQvSettings::TQvSettings(const QString& FileName)
    : FFileName(FileName), FIniFile(std::make_unique<TMemIniFile>(FileName, IniText::FileCodePage(FileName))) {}

TQvSettings::~TQvSettings() {
    if (!FModified) return;
    try {
        Write(false);
    } catch (...) {
    }
}

void TQvSettings::Register(TScriptGlobalUnit& Unit) {
    TScriptClassInfo* c = Unit.AddClass(QStringLiteral("TQvSettings"), QStringLiteral("TComponent"));
    for (const char* d : {"procedure DeleteKey(const Section, Ident: String)", "procedure EraseSection(const Section: string)",
                          "function ReadBool(const Section, Ident: string; Default: Boolean): Boolean",
                          "function ReadDateTime(const Section, Name: string; Default: TDateTime): TDateTime",
                          "function ReadDate(const Section, Name: string; Default: TDateTime): TDateTime",
                          "function ReadFloat(const Section, Name: string; Default: Double): Double",
                          "function ReadInteger(const Section, Ident: string; Default: Integer): Integer",
                          "function ReadString(const Section, Ident, Default: string): string",
                          "function ReadTime(const Section, Name: string; Default: TDateTime): TDateTime",
                          "function SectionExists(const Section: string): Boolean", "procedure UpdateFile",
                          "function ValueExists(const Section, Ident: string): Boolean",
                          "procedure WriteBool(const Section, Ident: string; Value: Boolean)",
                          "procedure WriteDateTime(const Section, Name: string; Value: TDateTime)",
                          "procedure WriteDate(const Section, Name: string; Value: TDateTime)",
                          "procedure WriteFloat(const Section, Name: string; Value: Double)",
                          "procedure WriteInteger(const Section, Ident: string; Value: Integer)",
                          "procedure WriteString(const Section, Ident, Value: String)",
                          "procedure WriteTime(const Section, Name: string; Value: TDateTime)"})
        c->AddMethod(QString::fromLatin1(d));
}

void TQvSettings::Write(bool KeepTemp) {
    if (!QFileInfo(QFileInfo(FFileName).path()).isDir())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\"").arg(FFileName).toStdString());
    // The section "Temp" is never written: it is taken out for the write and, when it is to stay, put back.
    QList<std::pair<QString, QString>> temp;
    if (FIniFile->SectionExists(QStringLiteral("Temp"))) {
        TElWideStringList keys;
        FIniFile->ReadSection(QStringLiteral("Temp"), keys);
        for (std::int64_t i = 0; i < keys.GetCount(); ++i)
            temp.push_back({keys.Get(i), FIniFile->ReadString(QStringLiteral("Temp"), keys.Get(i), QString())});
        FIniFile->EraseSection(QStringLiteral("Temp"));
    }
    // A store in the ANSI code page that holds characters it cannot take goes to UTF-8 with a mark instead.
    if (FIniFile->CodePage() == 0) {
        TElWideStringList sections;
        FIniFile->ReadSections(sections);
        bool fits = true;
        for (std::int64_t s = 0; s < sections.GetCount() && fits; ++s) {
            const QString name = sections.Get(s);
            TElWideStringList keys;
            FIniFile->ReadSection(name, keys);
            QString all = name;
            for (std::int64_t k = 0; k < keys.GetCount(); ++k) all += keys.Get(k) + FIniFile->ReadString(name, keys.Get(k), QString());
            fits = AnsiCodePage::ToUnicode(AnsiCodePage::FromUnicode(all)) == all;
        }
        if (!fits) {
            auto utf8 = std::make_unique<TMemIniFile>(FFileName + QStringLiteral(".none"), 65001);
            for (std::int64_t s = 0; s < sections.GetCount(); ++s) {
                const QString name = sections.Get(s);
                TElWideStringList keys;
                FIniFile->ReadSection(name, keys);
                for (std::int64_t k = 0; k < keys.GetCount(); ++k)
                    utf8->WriteString(name, keys.Get(k), FIniFile->ReadString(name, keys.Get(k), QString()));
            }
            utf8->Rename(FFileName, false);
            FIniFile = std::move(utf8);
        }
    }
    FIniFile->UpdateFile();
    if (KeepTemp)
        for (const auto& [k, v] : temp) FIniFile->WriteString(QStringLiteral("Temp"), k, v);
}

void TQvSettings::UpdateFile() { Write(true); }

QVariant TQvSettings::ScriptCall(const QString& N, QVariantList& A) {
    const QString sec = A.value(0).toString(), key = A.value(1).toString();
    const QString value = FIniFile->ReadString(sec, key, QString());
    const bool exists = FIniFile->ValueExists(sec, key);
    if (N == u"DELETEKEY") { FIniFile->DeleteKey(sec, key); FModified = true; return 0; }
    if (N == u"ERASESECTION") { FIniFile->EraseSection(sec); FModified = true; return 0; }
    if (N == u"READBOOL") {
        bool ok = false;
        const qlonglong v = value.trimmed().toLongLong(&ok);
        return exists && ok ? QVariant(v != 0) : QVariant(A.value(2).toBool());
    }
    if (N == u"READINTEGER") {
        const QString t = value.trimmed();
        bool ok = false;
        qlonglong v = 0;
        if (t.startsWith(u'$')) v = t.mid(1).toLongLong(&ok, 16);
        else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) v = t.mid(2).toLongLong(&ok, 16);
        else v = t.toLongLong(&ok);
        return exists && ok ? QVariant(v) : A.value(2);
    }
    if (N == u"READFLOAT") {
        bool ok = false;
        const double v = QLocale().toDouble(value.trimmed(), &ok);
        return exists && ok ? QVariant(v) : QVariant(A.value(2).toDouble());
    }
    if (N == u"READDATE" || N == u"READTIME" || N == u"READDATETIME") {
        double v = 0;
        bool ok = false;
        if (exists) {
            if (N == u"READDATE") ok = ParseDate(value, v);
            else if (N == u"READTIME") ok = ParseTime(value, v);
            else {
                const QString t = value.trimmed();
                const qsizetype sp = t.indexOf(u' ');
                double d = 0, tm = 0;
                ok = ParseDate(sp < 0 ? t : t.left(sp), d) && (sp < 0 || ParseTime(t.mid(sp + 1), tm));
                v = d + tm;
            }
        }
        return ok ? QVariant(v) : QVariant(A.value(2).toDouble());
    }
    if (N == u"READSTRING") return exists ? value : A.value(2).toString();
    if (N == u"SECTIONEXISTS") return FIniFile->SectionExists(sec);
    if (N == u"VALUEEXISTS") return exists;
    if (N == u"UPDATEFILE") { UpdateFile(); return 0; }
    QString text;
    if (N == u"WRITEBOOL") text = A.value(2).toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else if (N == u"WRITEINTEGER") text = QString::number(A.value(2).toLongLong());
    else if (N == u"WRITEFLOAT") text = NumberLocale().toString(A.value(2).toDouble(), 'g', 15);
    else if (N == u"WRITEDATE") text = DateText(A.value(2).toDouble());
    else if (N == u"WRITETIME") text = TimeText(A.value(2).toDouble());
    else if (N == u"WRITEDATETIME") text = DateText(A.value(2).toDouble()) + u' ' + TimeText(A.value(2).toDouble());
    else if (N == u"WRITESTRING") text = A.value(2).toString();
    else return 0;
    FIniFile->WriteString(sec, key, text);
    FModified = true;
    return 0;
}
