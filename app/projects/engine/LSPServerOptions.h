// The settings of one language server, as projects and sites keep them; whoever holds a list owns its objects.
#pragma once

#include <QString>
#include <QStringList>

#include "common/OptionText.h"  // SplitDelimitedText, JoinDelimitedText

struct TLSPServerOptions {
    QString LSPArguments;
    QStringList LSPEnvironment;  // NAME=VALUE entries; stored as ";"-delimited text
    QStringList LSPExtensions;   // one extension per entry
    QString LSPInitOptions;      // JSON text of the initialization options
    QString LSPPathList;         // "|"-separated paths handed to the server glue
    QString LSPServerInitDir;
    QString LSPServerName;       // the key by which running servers are found
    QString LSPServerPath;
    bool LSPCommandline = false;   // standard handles
    bool LSPSocketClient = false;  // TCP, the editor connects
    bool LSPSocketServer = false;  // TCP, the editor listens
    QString LSPHost;
    int LSPPort = 0;
    bool LSPEnableLogFile = false;
    bool LSPLogCommunication = false;
    bool LSPLogserverMessages = false;
    QString LSPLogFile;

    // Exactly one transport is meant to be set: with none, the server connects to us.
    void EnsureTransport() {
        if (!LSPCommandline && !LSPSocketClient && !LSPSocketServer) LSPSocketServer = true;
    }
};
