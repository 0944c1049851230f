// Long-lived objects of the main window that later parts of the program fill in: for now they hold only the
// state and the calls the start-up uses.
#pragma once

#include "common/NHunspell.h"
#include "platform/Exception.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

// Remote clients: the key store, the SSH client and the SFTP client bound to it, and the FTP client.
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"


