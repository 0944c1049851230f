/*
 * Reads and writes the saved expressions as an XML file in which every element below the root is
 * one entry and all data sits in attributes. The root's version decides how samples are decoded,
 * and the writer always marks its files as version 2. Failures come back as false with an optional
 * message.
 */
#include "SearchExpressions.h"

#include "platform/XmlText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Missing or non-numeric text and the listed numbers give 109, the image the writer stores for
// expressions; other numbers pass through.
int SavedExpressionImage(const QString& Attribute)
{
    bool ok = false;
    const int n = Attribute.trimmed().toInt(&ok);
    if (!ok) return 109;
    switch (n) {
    case 0: case 1: case 2: case 3: case 4: case 84: case 85: case 109: return 109;
    default: return n;
    }
}

// Entries is cleared even when the file cannot be opened, and after a parse error it keeps what
// was read up to that point. Missing tells an absent file from one that exists but cannot be
// opened.
bool ReadSavedExpressions(const QString& FileName, std::vector<TSavedExpression>& Entries, QString* Error,
                          bool* Missing)
{
    Entries.clear();
    if (Missing) *Missing = false;
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        if (Missing) *Missing = !QFileInfo::exists(FileName);
        if (Error) *Error = File.errorString();
        return false;
    }
    // The stream reader resolves no external entities and keeps no tree: any nesting is read in one pass.
    QXmlStreamReader Reader(&File);
    int Depth = 0;
    bool Version2 = false;
    while (!Reader.atEnd()) {
        const auto Token = Reader.readNext();
        if (Token == QXmlStreamReader::StartElement) {
            ++Depth;
            const QXmlStreamAttributes A = Reader.attributes();
            if (Depth == 1) {
                // An absent or unreadable version converts to 0 and so counts as the old form.
                Version2 = A.value(QLatin1String("version")).toInt() >= 2;
                continue;
            }
            // Element names and depth are not checked: nested elements join the same flat list,
            // parent before child.
            TSavedExpression E;
            E.Caption = A.value(QLatin1String("text")).toString();
            E.Find = A.value(QLatin1String("find")).toString();
            E.Replace = A.value(QLatin1String("replace")).toString();
            E.Sample = A.value(QLatin1String("sample")).toString();
            // Older files hold a no-break space where the sample has a line break. In version 2
            // that character is left as itself.
            if (!Version2) E.Sample.replace(QChar(0x00A0), QStringLiteral("\r\n"));
            E.ImageIndex = SavedExpressionImage(A.value(QLatin1String("imageIndex")).toString());
            E.Id = A.value(QLatin1String("id")).toString();
            Entries.push_back(std::move(E));
        } else if (Token == QXmlStreamReader::EndElement) {
            --Depth;
        }
    }
    if (Reader.hasError()) {
        if (Error) *Error = Reader.errorString();
        return false;
    }
    return true;
}

// Any failure gives an empty list, so entries read before a parse error are dropped here.
std::vector<TSavedExpression> ReadSavedExpressions(const QString& FileName)
{
    std::vector<TSavedExpression> Result;
    if (!ReadSavedExpressions(FileName, Result))
        return {};
    return Result;
}

bool WriteSavedExpressions(const QString& FileName, const std::vector<TSavedExpression>& Entries, QString* Error)
{
    // QSaveFile replaces the target only in commit(), so an earlier return leaves the existing
    // file as it was.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly)) {
        if (Error) *Error = File.errorString();
        return false;
    }
    QXmlStreamWriter W(&File);
    W.setAutoFormatting(true);
    W.writeStartDocument();
    W.writeStartElement(QStringLiteral("regex"));
    W.writeAttribute(QStringLiteral("version"), QStringLiteral("2"));
    int Number = 0;
    for (const TSavedExpression& E : Entries) {
        ++Number;
        // For an entry that is not an expression only caption and image are kept; sample, find and
        // replace are written empty.
        const bool Expr = E.IsExpression();
        W.writeStartElement(QStringLiteral("item"));
        W.writeAttribute(QStringLiteral("text"), XmlCarriableText(E.Caption));
        W.writeAttribute(QStringLiteral("sample"), Expr ? XmlCarriableText(E.Sample) : QString());
        W.writeAttribute(QStringLiteral("find"), Expr ? XmlCarriableText(E.Find) : QString());
        W.writeAttribute(QStringLiteral("replace"), Expr ? XmlCarriableText(E.Replace) : QString());
        W.writeAttribute(QStringLiteral("imageIndex"), QString::number(Expr ? 109 : E.ImageIndex));
        // The stored Id is not written back. Number counts every entry, so a non-expression in
        // third place gets "#3" even if the first two are expressions.
        W.writeAttribute(QStringLiteral("id"), Expr ? QStringLiteral("-1") : QStringLiteral("#%1").arg(Number));
        W.writeEndElement();
    }
    W.writeEndElement();
    W.writeEndDocument();
    if (W.hasError() || !File.commit()) {
        if (Error) *Error = File.errorString();
        return false;
    }
    return true;
}

// Only joins the path; WriteSavedExpressions does not create the folder, so it must exist before
// saving.
QString SavedExpressionsFile(const QString& DataFolder)
{
    return DataFolder + QStringLiteral("/Data/Expressions.XML");
}
