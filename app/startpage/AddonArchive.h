// Unpacking an extension archive into Extensions/<name>/. The archive is outside input: every entry is checked
// before anything is written (the archive binding's rules: no absolute name, no ".." step, no link or device;
// here also no name that is not valid UTF-8, and no empty archive), and one bad entry refuses the whole archive.
// The archive holds the extension's folder (Name/info.ini, Name/script); an entry outside it refuses the archive.
// The archive is unpacked into a hidden staging folder beside the target and swapped in only when every file
// arrived, so a cut or refused archive leaves an installed extension of the same name whole.
#pragma once

#include <QString>

#include <functional>

namespace AddonArchive {

// True for a name that can only be one folder directly below the extensions folder.
bool IsPlainFolderName(const QString& Name);

// The reason Archive may not be unpacked (empty: it may), naming the archive and the entry.
QString RefusedEntry(const QString& Archive);

// Unpacks Archive (its folder Name) into ExtensionsFolder, replacing an extension of that name only on success. OnFile is
// called after each file written (its name inside the archive); false stops and installs nothing.
bool InstallExtension(const QString& Archive, const QString& ExtensionsFolder, const QString& Name, QString& Error,
                      const std::function<bool(const QString&)>& OnFile = {});

}  // namespace AddonArchive
