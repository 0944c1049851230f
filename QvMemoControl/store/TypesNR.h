// What the sort by up to four keys is asked to do: keys A to D (A first), each a column range with its own
// direction, numeric, case and duplicate-filter options, and the removal of identical whole lines at the end. The
// advanced sort dialog fills it; the editor's acnAdvancedSort reads it.
#pragma once

#include <QString>

struct TAdvancedSortOptions {
    bool bUseKeyA = false, bUseKeyB = false, bUseKeyC = false, bUseKeyD = false;
    // Columns count from 1; the end is inclusive. Decimal numbers as typed.
    QString sColumnStartA, sColumnStartB, sColumnStartC, sColumnStartD;
    QString sColumnEndA, sColumnEndB, sColumnEndC, sColumnEndD;
    bool bAscendingA = true, bAscendingB = true, bAscendingC = true, bAscendingD = true;
    bool bNumericA = false, bNumericB = false, bNumericC = false, bNumericD = false;
    bool bIgnoreCaseA = false, bIgnoreCaseB = false, bIgnoreCaseC = false, bIgnoreCaseD = false;
    // Of lines with equal key text only one stays.
    bool bRemoveKeyDuplicatesA = false, bRemoveKeyDuplicatesB = false, bRemoveKeyDuplicatesC = false,
         bRemoveKeyDuplicatesD = false;
    // Lines whose key text has no equal neighbour go.
    bool bOnlyKeepKeyDuplicatesA = false, bOnlyKeepKeyDuplicatesB = false, bOnlyKeepKeyDuplicatesC = false,
         bOnlyKeepKeyDuplicatesD = false;
    bool bRemoveDuplicates = false;
};
