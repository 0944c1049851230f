// The code-page table shared by the units CharsetMap and unitCharsetMap: the record type, the built-in
// tables, the working table built from the system's code-page list, and the lookups, lists, detection and
// conversions of both units (each unit owns one TCharsetTable of its own flavour).
#pragma once

#include "platform/CodePageConverter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <mutex>
#include <vector>

class TElWideStrings;

// One code page of a table.
struct TCharsetRec {
    QString Name;            // display name, e.g. "Western Europe (Windows)"
    QString URLSuffix;       // a country domain suffix associated with the code page, or empty
    int CodePage = 0;        // Windows code-page number
    quint8 CharSet = 0;      // font character set
    QString MIMECharsetName; // web charset name, or empty
    QString CharsetName;     // name of the font character-set constant (kept, read by nothing)
};

// The system's code-page list and detector (the multi-language service); tests put in their own.
class ICodePageService {
public:
    virtual ~ICodePageService() = default;
    // Every valid code page of the system, in the system's order.
    virtual std::vector<TCharsetRec> EnumCodePages() const = 0;
    // The likely code pages of the sample, best first; empty when nothing was recognised.
    virtual std::vector<DetectedCodePage> DetectInputCodepage(QByteArrayView sample, int maxResults) const = 0;
};

// The platform's service: PlatformCodePages() and DetectInputCodePages().
const ICodePageService* SystemCodePageService();

// Replaces the lines of a wide string list by the given names.
void AssignStrings(TElWideStrings& Target, const QStringList& Names);
// The lines of a wide string list.
QStringList StringsOf(const TElWideStrings& Source);

class TCharsetTable {
public:
    enum class TFlavour { CharsetMap, unitCharsetMap };

    // service may be null: the working table is then the built-in table and detection finds nothing.
    TCharsetTable(TFlavour flavour, const ICodePageService* service);
    TCharsetTable(const TCharsetTable&) = delete;
    TCharsetTable& operator=(const TCharsetTable&) = delete;

    // The built-in table (37 rows for CharsetMap, 36 for unitCharsetMap) with DefaultCodePage() in its
    // "US-ASCII" rows.
    static std::vector<TCharsetRec> BuiltInTable(TFlavour flavour);

    TFlavour Flavour() const { return FFlavour; }
    const std::vector<TCharsetRec>& Rows() const;  // the working table, built on first use
    bool ServiceAvailable() const;
    int DefaultCodePage() const { return 20127; }  // US-ASCII
    int LocaleCodePage() const;                    // the ANSI code page of the user's locale

    QString CodePageToCharset(int CodePage) const;
    QString CodePageToName(int CodePage) const;
    QByteArray EncodeAnsi(QStringView S, int CodePage) const;
    bool DecodeAnsi(QByteArrayView Bytes, QString& S, int CodePage) const;
    void FillEncodingList(QStringList& List, bool WithBomVariants, bool WithAutoDetect) const;

    int DetectCodePages(QByteArrayView Text, QStringList& List, int DefaultCodePage) const;
    qsizetype DecodeBuffer(int CodePage, const char* Bytes, qsizetype Count, QChar* Dest, qsizetype DestCapacity) const;
    qsizetype EncodeBuffer(int CodePage, const QChar* Chars, qsizetype Count, char* Dest, qsizetype DestCapacity) const;
    bool DecodeBufferToString(const char* Bytes, qsizetype Count, QString& S, int CodePage) const;

    int CharsetToCodePage(const QString& Charset) const;
    int NameToCodePage(const QString& Name, int Default) const;

private:
    void Build() const;
    const TCharsetRec* FindCodePage(int CodePage) const;
    int ConversionCodePage(int CodePage) const;

    TFlavour FFlavour;
    const ICodePageService* FService;
    mutable std::once_flag FBuilt;
    mutable std::vector<TCharsetRec> FRows;
    mutable bool FServiceAvailable = false;
    mutable int FLocaleCodePage = 0;
};
