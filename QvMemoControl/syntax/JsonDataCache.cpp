// One parsed custom-data JSON document kept between calls and re-read when its file changes.
#include "QvMemoControl/syntax/JsonDataCache.h"

#include "QvMemoControl/syntax/QvSyntax.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

// Keeps the last successfully parsed document with its path and write time, and returns it while
// both still match. The three are replaced together, only after a good parse, so a failed load
// never pairs an old document with a new path.
std::optional<QJsonObject> TJsonDataCache::Load(const QString& file)
{
    const QDateTime time = QFileInfo(file).lastModified();
    if (m_document && m_path == file && m_time == time)
        return m_document;
    QStringList lines;
    try {
        lines = TQvSyntax::ReadDefinitionLines(file);
    } catch (...) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(lines.join(QLatin1Char('\n')).toUtf8(), &error);
    // Counts failed parses too, but not failed reads; Reset leaves the count alone.
    ++m_parses;
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    m_document = doc.object();
    m_path = file;
    m_time = time;
    return m_document;
}

void TJsonDataCache::Reset()
{
    m_document.reset();
    m_path.clear();
    m_time = QDateTime();
}
