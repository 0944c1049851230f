// What the program tells of the transfer library (TransferApi.h) without including the libraries' headers.
#pragma once

#include <QString>

#include <functional>

// Why the library could not be loaded (empty when it was, or before the first try).
QString TransferLoadProblem();
// The message for a library that cannot be loaded, given the loader's reason; may be called on any thread. The
// program sets its language file's text; the default is English.
void SetTransferLoadMessage(std::function<QString(const QString& Problem)> Message);
