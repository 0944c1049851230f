#include "app/terminal/engine/TerminalOutput.h"

TTerminalOutputFilter::TTerminalOutputFilter(const QString& Encoding)
    : FDecoder(Encoding.isEmpty() ? QStringDecoder(QStringDecoder::System)
                                  : QStringDecoder(Encoding.toLatin1().constData())) {
    // A name the decoder does not know: the locale's encoding.
    if (!FDecoder.isValid()) FDecoder = QStringDecoder(QStringDecoder::System);
}

QString TTerminalOutputFilter::Feed(const QByteArray& Bytes) {
    return Filter(FDecoder.decode(Bytes));
}

QString TTerminalOutputFilter::Flush() {
    QString s = Filter(FDecoder.decode(QByteArray()));
    FPendingCR = false;
    return s;
}

QString TTerminalOutputFilter::Filter(const QString& Text) {
    QString out;
    out.reserve(Text.size() + 2);
    for (QChar ch : Text) {
        const char16_t c = ch.unicode();
        switch (FState) {
        case stEsc:
            // ESC [ control sequence, ESC ] operating-system command, ESC with an intermediate byte (character
            // set choices such as ESC ( B) takes one more byte; anything else is a two-byte sequence.
            if (c == u'[') FState = stCsi;
            else if (c == u']' || c == u'P' || c == u'_' || c == u'^') FState = stOsc;
            else if (c >= 0x20 && c <= 0x2F) FState = stEscArg;
            else FState = stText;
            continue;
        case stEscArg:
            if (c < 0x20 || c > 0x2F) FState = stText;
            continue;
        case stCsi:
            // Parameter and intermediate bytes until the final byte 0x40-0x7E.
            if (c >= 0x40 && c <= 0x7E) FState = stText;
            else if (c == 0x1B) FState = stEsc;
            else if (c == u'\n' || c == u'\r') {
                // A broken sequence never swallows a line break.
                FState = stText;
                break;
            }
            continue;
        case stOsc:
            if (c == 0x07) FState = stText;
            else if (c == 0x1B) FState = stOscEsc;
            continue;
        case stOscEsc:
            FState = c == u'\\' ? stText : stOsc;
            continue;
        case stText:
            break;
        }
        if (FPendingCR) {
            if (c == u'\r') continue;  // CR CR LF ends one line
            FPendingCR = false;
            // CR LF, and a CR on its own (a program that rewrites its line), end the line once.
            out += QStringLiteral("\r\n");
            if (c == u'\n') continue;
        }
        if (c == 0x1B) {
            FState = stEsc;
        } else if (c == u'\r') {
            FPendingCR = true;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else if (c == u'\t' || c == u'\f') {
            out += ch;
        } else if (c == 0x9B) {
            FState = stCsi;  // the one-byte control sequence introducer
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            // NUL, BEL, backspace and the other control characters show nothing.
        } else {
            out += ch;
        }
    }
    return out;
}
