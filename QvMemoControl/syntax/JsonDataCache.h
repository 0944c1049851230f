// One parsed custom-data JSON document kept between calls and re-read when its file changes.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

class TJsonDataCache
{
public:
    // The document of file, parsed again only when the file's last-write time (or its path)
    // changed. Empty when the file cannot be read or parsed; the held document then stays for
    // the next call to retry.
    std::optional<QJsonObject> Load(const QString& file);
    void Reset();
    int ParseCount() const { return m_parses; }

private:
    QString m_path;
    QDateTime m_time;
    std::optional<QJsonObject> m_document;
    int m_parses = 0;
};
