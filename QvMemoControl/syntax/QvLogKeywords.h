// The keywords of a followed log file: each colours the lines it is found in. The host fills the list; the
// painter asks once per painted row which colours the row's line takes.
#pragma once

#include "platform/Colors.h"
#include "platform/FontStyles.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class QvPcre;

struct TMonitorLogFileOption {
    TColor ColorText = 0xFFFFFF;  // white
    TColor ColorBk = 0x800000;    // navy
    TFontStyles FontStyles = 0;
    bool Bold = false, Italic = false, Underline = false;
    bool Transparent = false;     // keep the editor's background
    bool IgnoreCase = true;
    bool RegEx = false;
};

class TMonitorLogFileOptionList {
public:
    TMonitorLogFileOptionList();
    ~TMonitorLogFileOptionList();
    TMonitorLogFileOptionList(const TMonitorLogFileOptionList&) = delete;
    TMonitorLogFileOptionList& operator=(const TMonitorLogFileOptionList&) = delete;

    void Clear();
    // FontStyles is taken from Bold, Italic and Underline.
    void Add(const QString& Keyword, const TMonitorLogFileOption& Option);
    int Count() const { return int(FItems.size()); }
    const QString& Keyword(int Index) const { return FItems[std::size_t(Index)].Keyword; }
    const TMonitorLogFileOption& Option(int Index) const { return FItems[std::size_t(Index)].Option; }

    // The colours of a line: every keyword in list order, a later hit overriding an earlier one. False when
    // none is found, or when an expression ran into its match limit on this line (the line stays uncoloured
    // rather than stall the painting). An expression that does not compile never matches.
    struct TLineStyle {
        TColor TextColor = 0, BkColor = 0;
        TFontStyles Style = 0;
        bool KeepBackground = false;
    };
    bool MatchLine(QStringView Line, TLineStyle& Style) const;

private:
    struct Item {
        QString Keyword;
        TMonitorLogFileOption Option;
        std::unique_ptr<QvPcre> Expression;  // RegEx only; compiled when added
    };
    std::vector<Item> FItems;
};
