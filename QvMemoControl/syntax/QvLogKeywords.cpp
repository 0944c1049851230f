/*
 * Keeps an ordered keyword list and turns it into the colours of a log line. Add compiles an
 * expression once, so that MatchLine only has to run it for each line. MatchLine collects the
 * colours in a local style, where a later hit overwrites an earlier one, and hands it over at the
 * end.
 */
#include "QvLogKeywords.h"

#include "common/QvPcre.h"

// Defined here, where QvPcre is complete, because the items own one through a unique_ptr.
TMonitorLogFileOptionList::TMonitorLogFileOptionList() = default;
TMonitorLogFileOptionList::~TMonitorLogFileOptionList() = default;

void TMonitorLogFileOptionList::Clear()
{
    FItems.clear();
}

void TMonitorLogFileOptionList::Add(const QString& Keyword, const TMonitorLogFileOption& Option)
{
    Item item{Keyword, Option, nullptr};
    item.Option.FontStyles = (Option.Bold ? fsBold : 0) | (Option.Italic ? fsItalic : 0) |
                             (Option.Underline ? fsUnderline : 0);
    if (Option.RegEx) {
        item.Expression = std::make_unique<QvPcre>();
        item.Expression->Compile(Keyword, Option.IgnoreCase ? QvPcre::CaseLess : QvPcre::NoOptions);
        item.Expression->SetLimits(QvPcre::DefaultMatchLimit, QvPcre::DefaultDepthLimit);
    }
    FItems.push_back(std::move(item));
}

bool TMonitorLogFileOptionList::MatchLine(QStringView Line, TLineStyle& Style) const
{
    if (FItems.empty()) return false;
    bool hit = false, bkSet = false;
    TLineStyle s;
    for (const Item& it : FItems) {
        // An empty text is contained in every line, so without this test it would colour the whole
        // log.
        if (it.Keyword.isEmpty()) continue;
        bool found = false;
        if (it.Option.RegEx) {
            if (!it.Expression || !it.Expression->IsValid()) continue;
            const QvPcre::Result r = it.Expression->Match(Line);
            // Drops the hits of earlier keywords too; Style is still written, so the caller has to
            // go by the result.
            if (r.status == QvPcre::Status::LimitExceeded || r.status == QvPcre::Status::Error) {
                hit = false;
                break;
            }
            found = r.matched();
        } else {
            found = Line.contains(it.Keyword, it.Option.IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        }
        if (!found) continue;
        hit = true;
        s.TextColor = it.Option.ColorText;
        s.Style = it.Option.FontStyles;
        // A transparent keyword leaves the background as it is (the editor's, or an earlier keyword's).
        if (!it.Option.Transparent) {
            s.BkColor = it.Option.ColorBk;
            bkSet = true;
        }
    }
    s.KeepBackground = !bkSet;
    Style = s;
    return hit;
}
