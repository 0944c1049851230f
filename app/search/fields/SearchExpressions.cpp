#include "SearchExpressions.h"

#include <QFile>
#include <QXmlStreamReader>

std::vector<TSavedExpression> ReadSavedExpressions(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    // The stream reader resolves no external entities; a DTD is skipped.
    QXmlStreamReader Reader(&File);
    std::vector<TSavedExpression> Result;
    int Depth = 0;
    while (!Reader.atEnd()) {
        const auto Token = Reader.readNext();
        if (Token == QXmlStreamReader::StartElement) {
            ++Depth;
            if (Depth > 1) {
                const QXmlStreamAttributes A = Reader.attributes();
                Result.push_back({A.value(QLatin1String("text")).toString(), A.value(QLatin1String("find")).toString(),
                                  A.value(QLatin1String("replace")).toString()});
            }
        } else if (Token == QXmlStreamReader::EndElement) {
            --Depth;
        }
    }
    if (Reader.hasError())
        return {};
    return Result;
}

QString SavedExpressionsFile(const QString& DataFolder)
{
    return DataFolder + QStringLiteral("/Data/Expressions.XML");
}
