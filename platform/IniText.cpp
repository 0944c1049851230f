// Byte/text conversion of INI and list files: UTF-16 unit by unit (lossless), other code pages via the converter.
#include "IniText.h"

#include "CodePageConverter.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

namespace IniText {

QString Decode(int CodePage, const QByteArray& Bytes) {
    if (CodePage == 1200 || CodePage == 1201) {
        QString s(Bytes.size() / 2, Qt::Uninitialized);
        const auto* p = reinterpret_cast<const uchar*>(Bytes.constData());
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(CodePage == 1200 ? qFromLittleEndian<quint16>(p + 2 * i) : qFromBigEndian<quint16>(p + 2 * i));
        return s;
    }
    return MultiByteToWide(CodePage <= 0 ? 0 : CodePage, Bytes);
}

QByteArray Encode(int CodePage, const QString& Text) {
    if (CodePage == 1200 || CodePage == 1201) {
        QByteArray b(Text.size() * 2, Qt::Uninitialized);
        auto* p = reinterpret_cast<uchar*>(b.data());
        for (qsizetype i = 0; i < Text.size(); ++i) {
            if (CodePage == 1200) qToLittleEndian<quint16>(Text[i].unicode(), p + 2 * i);
            else qToBigEndian<quint16>(Text[i].unicode(), p + 2 * i);
        }
        return b;
    }
    return WideToMultiByte(CodePage <= 0 ? 0 : CodePage, Text);
}

int FileCodePage(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray head = f.read(3);
    if (head.startsWith("\xEF\xBB\xBF")) return 65001;
    if (head.startsWith("\xFF\xFE")) return 1200;
    if (head.startsWith("\xFE\xFF")) return 1201;
    return 0;
}

QString DecodeDetect(const QByteArray& Bytes) {
    if (Bytes.startsWith("\xEF\xBB\xBF")) return Decode(65001, Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE")) return Decode(1200, Bytes.mid(2));
    if (Bytes.startsWith("\xFE\xFF")) return Decode(1201, Bytes.mid(2));
    return Decode(0, Bytes);
}

QString TrimControls(QStringView S) {
    qsizetype b = 0, e = S.size();
    while (b < e && S[b].unicode() <= 0x20) ++b;
    while (e > b && S[e - 1].unicode() <= 0x20) --e;
    return S.mid(b, e - b).toString();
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
