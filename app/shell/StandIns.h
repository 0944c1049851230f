// Long-lived objects of the main window that later parts of the program fill in: for now they hold only the
// state and the calls the start-up uses.
#pragma once

#include "common/NHunspell.h"
#include "platform/Exception.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

// The script engine and its script object; RunLine is the hook called before each script line.
class TScriptEngine {
public:
    std::function<void(int Line)> OnRunLine;
    QStringList Dialects{QStringLiteral("PascalScript"), QStringLiteral("C++Script"), QStringLiteral("BasicScript"),
                         QStringLiteral("JScript")};
};

// Remote clients: the key store, the SSH client and the SFTP client bound to it, and the FTP client.
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"


