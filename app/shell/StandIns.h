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

// Remote clients: the key store, the SSH client and the SFTP client bound to it.
class TScFileStorage {
public:
    QString Path;
    bool StoreUserPassword = true;
};
class TScSSHClient {
public:
    QString User;
    int Timeout = 0;  // seconds
    TScFileStorage* KeyStorage = nullptr;
    std::function<void()> OnAuthenticationPrompt, OnServerKeyValidate;
};
class TScSFTPClient {
public:
    TScSSHClient* SSHClient = nullptr;
    std::function<void()> OnConnect, OnCreateLocalFile, OnDirectoryList, OnDisconnect, OnError, OnSuccess;
};


