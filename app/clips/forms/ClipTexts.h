// The language-text reader the clip forms take (section, key, default).
#pragma once

#include <QString>

#include <functional>

using TClipText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
