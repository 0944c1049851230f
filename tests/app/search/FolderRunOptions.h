// The search share's record for a folder run the way the find window starts one: every file of Folder and its
// subfolders, case-sensitive, every hit and replacement listed.
#pragma once

#include "app/search/engine/TypesNR.h"

#include <QString>

inline void SetFolderRunOptions(TAdvSearchOptions& o, const QString& Folder, const QString& Find, bool Replace,
                                const QString& With)
{
    o = TAdvSearchOptions();
    o.bFolder = o.bSubFolders = true;
    o.sFolder = Folder;
    o.sFileTypes = "*.*";
    o.sFind = Find;
    o.sReplace = With;
    o.bReplace = Replace;
    o.bCase = true;
    o.bListItemsFound = o.bListItemsReplaced = true;
}
