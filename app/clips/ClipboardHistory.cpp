// The clipboard history list and its file.
#include "ClipboardHistory.h"

#include "common/QvIniFiles.h"
#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
constexpr QChar kSep = QChar(0x1F);
const QString kSection = QStringLiteral("OptionsEditMisc");

// The separator U+001F is blank by this test too, so Decode compares with kSep first wherever a
// separator must stop the scan. NUL is not blank; it ends the text.
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 0x20; }
}  // namespace

TClipboardHistoryOptions TClipboardHistoryOptions::Read(TCustomIniFile& Ini) {
    TClipboardHistoryOptions o;
    o.Number = Ini.ReadInteger(kSection, QStringLiteral("ClipboardNr"), 10);
    o.Length = Ini.ReadInteger(kSection, QStringLiteral("ClipboardLen"), 100);
    o.Duplicates = Ini.ReadBool(kSection, QStringLiteral("ClipboardDup"), false);
    o.Save = Ini.ReadBool(kSection, QStringLiteral("ClipboardSave"), true);
    return o;
}

void TClipboardHistoryOptions::Write(TCustomIniFile& Ini) const {
    Ini.WriteInteger(kSection, QStringLiteral("ClipboardNr"), Number);
    Ini.WriteInteger(kSection, QStringLiteral("ClipboardLen"), Length);
    Ini.WriteBool(kSection, QStringLiteral("ClipboardDup"), Duplicates);
    Ini.WriteBool(kSection, QStringLiteral("ClipboardSave"), Save);
}

// Without Duplicates, a text already in the list in any letter case adds nothing: the old entry
// keeps its place and spelling. The list is still cut to Number, OnChange still runs and the
// result is true.
bool TClipboardHistory::Add(const QString& Text, const TClipboardHistoryOptions& O) {
    // Worked out in 64 bits so that a large setting cannot overflow. Length 100 gives 102400
    // UTF-16 units, and a text of exactly that size is still taken.
    const qint64 limit = qint64(O.Length) * 1024;
    if (limit > 0 && Text.size() > limit) return false;
    bool found = false;
    if (!O.Duplicates)
        for (const QString& s : FClipboardList)
            if (s.compare(Text, Qt::CaseInsensitive) == 0) {
                found = true;
                break;
            }
    if (!found) FClipboardList.prepend(Text);
    // As many as the setting says, the new one among them (cut before it was added, one more stayed).
    const int keep = std::max(0, O.Number);
    while (FClipboardList.size() > keep) FClipboardList.removeLast();
    if (OnChange) OnChange();
    return true;
}

// An index outside the list is ignored. OnChange is not called here, unlike in Add, ClearTexts and
// RemoveAll.
void TClipboardHistory::Delete(int Index) {
    if (Index < 0 || Index >= FClipboardList.size()) return;
    FClipboardList.removeAt(Index);
}

void TClipboardHistory::ClearTexts() {
    for (QString& s : FClipboardList) s.clear();
    if (OnChange) OnChange();
}

void TClipboardHistory::RemoveAll() {
    FClipboardList.clear();
    if (OnChange) OnChange();
}

QString TClipboardHistory::Encode(const QStringList& List) {
    // A single empty entry is written as two quotes, because an empty string is what an empty list
    // gives.
    if (List.size() == 1 && List[0].isEmpty()) return QStringLiteral("\"\"");
    QString out;
    for (int i = 0; i < List.size(); ++i) {
        if (i) out += kSep;
        const QString& s = List[i];
        bool quote = false;
        for (QChar c : s)
            if (c.unicode() <= 0x20 || c == u'"' || c == kSep) {
                quote = true;
                break;
            }
        if (!quote) {
            out += s;
            continue;
        }
        QString q = s;
        // Inner quotes are doubled before the outer pair goes on: say "hi" becomes "say ""hi""".
        q.replace(u'"', QStringLiteral("\"\""));
        out += u'"' + q + u'"';
    }
    return out;
}

// Splits at U+001F and undoes the quoting: a, the separator and "b c" give the entries a and b c.
// An unquoted entry also ends at a blank, so a plain a b reads as two entries.
QStringList TClipboardHistory::Decode(const QString& T) {
    QStringList out;
    const qsizetype n = T.size();
    qsizetype i = 0;
    // A NUL ends the text.
    const qsizetype zero = T.indexOf(QChar(0));
    const qsizetype end = zero < 0 ? n : zero;
    while (i < end && IsBlank(T[i])) ++i;
    while (i < end) {
        QString s;
        if (T[i] == u'"') {
            ++i;
            while (i < end) {
                if (T[i] == u'"') {
                    // A doubled quote stands for one quote of the text; a single one closes the
                    // entry. Without a closing quote the entry runs to the end.
                    if (i + 1 < end && T[i + 1] == u'"') {
                        s += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += T[i++];
            }
        } else {
            const qsizetype from = i;
            while (i < end && !IsBlank(T[i]) && T[i] != kSep) ++i;
            s = T.mid(from, i - from);
        }
        out.append(s);
        while (i < end && IsBlank(T[i]) && T[i] != kSep) ++i;
        if (i < end && T[i] == kSep) {
            // A separator as the very last character announces one more, empty entry: a followed
            // by it gives a and an empty text.
            if (i + 1 >= end) out.append(QString());
            do ++i;
            while (i < end && IsBlank(T[i]));
        }
    }
    return out;
}

// Replaces the whole list, without calling OnChange. When the file is missing or cannot be opened,
// the list stays as it was.
bool TClipboardHistory::LoadFromFile(const QString& FileName, QString* Error) {
    if (!QFileInfo::exists(FileName)) return true;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (Error) *Error = QStringLiteral("Cannot read \"%1\": %2").arg(FileName, f.errorString());
        return false;
    }
    QByteArray data = f.readAll();
    QString text;
    if (data.startsWith("\xEF\xBB\xBF")) {
        // The file's own mark is gone; a second one is a text's first character (U+FEFF) and stays.
        QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        text = dec.decode(QByteArrayView(data).sliced(3));
    } else {
        QStringDecoder dec(QStringConverter::Utf8);
        text = dec.decode(data);
        // Only a file without the mark falls back to the ANSI code page, and only when its bytes
        // are not valid UTF-8.
        if (dec.hasError()) text = AnsiCodePage::ToUnicode(data);
    }
    FClipboardList = Decode(text);
    return true;
}

bool TClipboardHistory::SaveToFile(const QString& FileName, bool WriteEmpty, QString* Error) const {
    // Success here means nothing was written: a file from an earlier save keeps its contents.
    if (FClipboardList.isEmpty() && !WriteEmpty) return true;
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (Error) *Error = f.errorString();
        return false;
    }
    // Set before the data is written, so that the temporary file is already restricted when the
    // texts go into it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray data = QByteArray("\xEF\xBB\xBF") + Encode(FClipboardList).toUtf8();
    // The old file is replaced only by commit; after a short write or a failed commit it is left
    // as it was.
    if (f.write(data) != data.size() || !f.commit()) {
        if (Error) *Error = f.errorString();
        return false;
    }
    QFile::setPermissions(FileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
