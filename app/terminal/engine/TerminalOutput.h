// What a shell writes to its pseudo-terminal, as console text: the bytes decoded in the locale's encoding (one
// stateful decoder, so a character split across two reads arrives whole), escape sequences removed, NULs and
// other control characters dropped, line breaks as CR LF. Form feeds stay: the panel clears the console on them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

class TTerminalOutputFilter {
public:
    // Encoding: the name QStringDecoder takes; empty: the locale's.
    explicit TTerminalOutputFilter(const QString& Encoding = QString());
    // The text of the next bytes; a sequence or line break cut at the end is held for the next call.
    QString Feed(const QByteArray& Bytes);
    // The text still held (a lone CR at the very end becomes nothing).
    QString Flush();

private:
    enum TState { stText, stEsc, stCsi, stOsc, stOscEsc, stEscArg };
    QString Filter(const QString& Text);
    QStringDecoder FDecoder;
    TState FState = stText;
    bool FPendingCR = false;
};
