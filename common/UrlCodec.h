// Escaping of link and image addresses (partial: only what breaks an attribute value or is not ASCII) and
// decoding of "%XX" / "+" escapes.
#pragma once

#include <QByteArray>
#include <QString>

// Text as UTF-8 with the quotation mark, & < > [ \ ] ^ ` { | } and every byte from 128 up written as "%XX"
// (upper-case digits); a space becomes "+" with SpaceAsPlus, else "%20"; every other byte stays.
QString EncodeUrl(const QString& Text, bool SpaceAsPlus);
// Each "%XX" gives the character of that code, "+" a space; a bad or short escape gives U+0000.
QString DecodeUrl(const QString& Text);
// The same over bytes, which are then read as UTF-8.
QString DecodeUrlUtf8(const QByteArray& Text);
// Text followed by the host of Address after an arrow ("Forum \u2192 forum.example.net"): the entries that open a
// web page say where they go. An arrow and host added before are replaced; Text alone when Address names no host.
QString TextNamingSite(const QString& Text, const QString& Address);
// The value of a hexadecimal number (any case, an optional final "H"); 0 when it is not one.
int HexTextToInt(const QString& Text);
