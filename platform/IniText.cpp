// Byte <-> text conversion of INI and list files: UTF-16 (lossless, unit by unit), UTF-8 and the ANSI code page.
#include "IniText.h"

#include "AnsiCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QtEndian>

namespace IniText {

// Names QStringConverter (ICU) knows for the Windows code pages beyond the ANSI one.
static QByteArray codecName(int codePage) {
    switch (codePage) {
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 874: return "windows-874";
    case 20127: return "US-ASCII";
    case 28591: return "ISO-8859-1";
    default:
        if (codePage >= 1250 && codePage <= 1258) return "windows-" + QByteArray::number(codePage);
        return "IBM" + QByteArray::number(codePage);
    }
}

QString Decode(int CodePage, const QByteArray& Bytes) {
    if (CodePage <= 0 || CodePage == AnsiCodePage::SystemAnsiCodePage()) return AnsiCodePage::ToUnicode(Bytes);
    if (CodePage == 1200 || CodePage == 1201) {
        QString s(Bytes.size() / 2, Qt::Uninitialized);
        const auto* p = reinterpret_cast<const uchar*>(Bytes.constData());
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(CodePage == 1200 ? qFromLittleEndian<quint16>(p + 2 * i) : qFromBigEndian<quint16>(p + 2 * i));
        return s;
    }
    if (CodePage == 65001) return QString::fromUtf8(Bytes);
    QStringDecoder dec(codecName(CodePage).constData());
    return dec.isValid() ? dec.decode(Bytes) : QString::fromLatin1(Bytes);
}

QByteArray Encode(int CodePage, const QString& Text) {
    if (CodePage <= 0 || CodePage == AnsiCodePage::SystemAnsiCodePage()) return AnsiCodePage::FromUnicode(Text);
    if (CodePage == 1200 || CodePage == 1201) {
        QByteArray b(Text.size() * 2, Qt::Uninitialized);
        auto* p = reinterpret_cast<uchar*>(b.data());
        for (qsizetype i = 0; i < Text.size(); ++i) {
            if (CodePage == 1200) qToLittleEndian<quint16>(Text[i].unicode(), p + 2 * i);
            else qToBigEndian<quint16>(Text[i].unicode(), p + 2 * i);
        }
        return b;
    }
    if (CodePage == 65001) return Text.toUtf8();
    QStringEncoder enc(codecName(CodePage).constData());
    return enc.isValid() ? enc.encode(Text) : Text.toLatin1();
}

QString DecodeDetect(const QByteArray& Bytes) {
    if (Bytes.startsWith("\xEF\xBB\xBF")) return Decode(65001, Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE")) return Decode(1200, Bytes.mid(2));
    if (Bytes.startsWith("\xFE\xFF")) return Decode(1201, Bytes.mid(2));
    return Decode(0, Bytes);
}

QStringList SplitLines(const QString& Text) {
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = Text.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && Text[i] != u'\r' && Text[i] != u'\n') ++i;
        out << Text.mid(start, i - start);
        if (i < n && Text[i] == u'\r') ++i;
        if (i < n && Text[i] == u'\n') ++i;
        start = i;
    }
    return out;
}

}  // namespace IniText
