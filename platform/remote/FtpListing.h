// Readers of FTP folder listings: Unix "ls -l" lines, DOS/IIS lines, VMS lines and MLSD facts. The lines come from
// the server: anything that is not a well-formed entry is refused (false), never guessed at.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "platform/remote/RemoteRequest.h"

// The longest listing line taken; a longer one is skipped as malformed.
constexpr int kFtpMaxListLine = 8192;

// One LIST line of any of the Unix, DOS or VMS forms. Now is the reference time for Unix dates without a year
// (a date more than a day ahead of it belongs to the year before).
bool ParseFtpListLine(const QString& Line, TRemoteEntry& Entry, const QDateTime& Now);
bool ParseUnixListLine(const QString& Line, TRemoteEntry& Entry, const QDateTime& Now);
bool ParseDosListLine(const QString& Line, TRemoteEntry& Entry);
bool ParseVmsListLine(const QString& Line, TRemoteEntry& Entry);
// One MLSD/MLST line: "fact=value;fact=value; name".
bool ParseMlsdLine(const QString& Line, TRemoteEntry& Entry);
// The whole reply of LIST or MLSD (UTF-8, CR LF or LF lines): the entries without "." and "..", in listing
// order; each line that is neither an entry nor a "total" line goes to Skipped.
QList<TRemoteEntry> ParseFtpListing(const QByteArray& Data, bool Mlsd, const QDateTime& Now,
                                    const std::function<void(const QString&)>& Skipped = {});
// "rwxr-x---" style text of permission bits (the nine letters).
QString ModeToRwx(quint32 Mode);
// Permission bits from the nine letters after the type letter of a Unix line ("rwxr-xr-x"); -1 when malformed.
int RwxToMode(const QString& Text);
