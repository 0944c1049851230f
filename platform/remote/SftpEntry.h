// What an SFTP server's attributes of one entry become (libssh has read the packet; no connection is needed, so
// the fuzz target reaches the conversion directly).
#pragma once

#include "platform/remote/RemoteRequest.h"

#include <libssh/sftp.h>

TRemoteEntry SshEntryOf(const sftp_attributes_struct& A);
// An entry of a folder listing, false for the names a listing never shows: ".", "..", empty, or with a "/".
bool SshListedEntry(const sftp_attributes_struct& A, TRemoteEntry& Entry);
