// What the separate document window asks of the main window; the shell implements it.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class ISearchWindowHost;

class IExternalMemoHost {
public:
    virtual ~IExternalMemoHost() = default;
    // The host of the search dialogs (search share, settings, language, clipboard, outline); nil while the
    // program closes.
    virtual ISearchWindowHost* SearchWindowHost() = 0;
    // The current keys of the main window's action Name (the first the primary one); empty when it has none.
    virtual QList<QKeySequence> MainShortcuts(const QString& Name) const = 0;
};
