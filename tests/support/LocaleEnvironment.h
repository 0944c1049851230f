// The locale variables of the process for one scope (LC_ALL, LC_MESSAGES, LANG), restored when it ends: the
// texts shown before a language is chosen follow them.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <optional>

class TLocaleEnvironment {
public:
    // An empty value leaves the variable unset.
    TLocaleEnvironment(const QByteArray& All, const QByteArray& Messages, const QByteArray& Lang) {
        const std::array<QByteArray, 3> values{All, Messages, Lang};
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (qEnvironmentVariableIsSet(kNames[i])) FSaved[i] = qgetenv(kNames[i]);
            values[i].isEmpty() ? qunsetenv(kNames[i]) : qputenv(kNames[i], values[i]);
        }
    }
    ~TLocaleEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) FSaved[i] ? qputenv(kNames[i], *FSaved[i]) : qunsetenv(kNames[i]);
    }
    TLocaleEnvironment(const TLocaleEnvironment&) = delete;
    TLocaleEnvironment& operator=(const TLocaleEnvironment&) = delete;

private:
    static constexpr std::array<const char*, 3> kNames{"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<QByteArray>, 3> FSaved;
};
