/*
 * Turns attributes that libssh has read into a TRemoteEntry: SshEntryOf converts size, time, type
 * and mode, and SshListedEntry adds a check of the name, leaving Entry filled even when it answers
 * false.
 */
#include "platform/remote/SftpEntry.h"

#include <limits>
#include <sys/stat.h>

TRemoteEntry SshEntryOf(const sftp_attributes_struct& A) {
    TRemoteEntry e;
    e.Name = QString::fromUtf8(A.name ? A.name : "");
    // The protocol's size is unsigned 64-bit; one above the largest qint64 (no file system has such a file) stays
    // the largest instead of turning negative.
    e.Size = A.size > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                   : qint64(A.size);
    // The mask drops the file type bits, so the type tests below read A.permissions and not
    // e.Mode.
    e.Mode = A.permissions & 07777;
    if (A.flags & SSH_FILEXFER_ATTR_ACMODTIME)
        e.Modified = QDateTime::fromSecsSinceEpoch(qint64(A.mtime), Qt::UTC);
    const bool dir = A.type == SSH_FILEXFER_TYPE_DIRECTORY || S_ISDIR(A.permissions);
    const bool link = A.type == SSH_FILEXFER_TYPE_SYMLINK || S_ISLNK(A.permissions);
    e.IsLink = link;
    e.Kind = dir ? TRemoteEntryKind::Dir : link ? TRemoteEntryKind::FileLink
                                              : (A.type == SSH_FILEXFER_TYPE_REGULAR || S_ISREG(A.permissions))
                                                    ? TRemoteEntryKind::File
                                                    : TRemoteEntryKind::Other;
    QString p(10, u'-');
    if (dir) p[0] = u'd';
    else if (link) p[0] = u'l';
    const char* const letters = "rwxrwxrwx";
    // The mask walks from the owner's read bit to the others' execute bit: mode 0750 sets i = 0 to
    // 3 and 5, giving "rwxr-x---" after the type letter.
    for (int i = 0; i < 9; ++i)
        if (e.Mode & (0400u >> i)) p[i + 1] = QLatin1Char(letters[i]);
    e.Permissions = p;
    return e;
}

bool SshListedEntry(const sftp_attributes_struct& A, TRemoteEntry& Entry) {
    Entry = SshEntryOf(A);
    return !(Entry.Name == QLatin1String(".") || Entry.Name == QLatin1String("..") || Entry.Name.isEmpty() ||
             Entry.Name.contains(u'/'));
}
