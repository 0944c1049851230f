// The completion JSON loaders (QvMemoControl/syntax/JsonCSS and JsonHTML: the custom data beside the CSS and HTML
// definitions) on mutated documents. The first byte picks the loader; the lists found lead the next reads
// (properties, then their values; tags, then their attributes and values), and every hint is asked for.
// Properties: no crash, no hang, no memory error.
#include "fuzz/FuzzSupport.h"

#include "QvMemoControl/syntax/JsonCSS.h"
#include "QvMemoControl/syntax/JsonHTML.h"
#include "QvMemoControl/syntax/QvActiveSyntax.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kJsonTarget = "completion_json";

// The shipped CSS definition, whose [AutoComplete] lists the CSS reader adds.
TQvCustomMemoStyles& JsonCssStyles() {
    static TQvActiveSyntax* host = [] {
        auto* h = new TQvActiveSyntax;
        TQvSyntax reader;
        reader.LoadStyleFromFile(h, QvFuzz::SourceDir() + QStringLiteral("/InstallData/Syntax/css.syx"),
                                 QStringLiteral("CSS"));
        if (!h->SyntaxStyles()) std::abort();
        return h;
    }();
    return *host->SyntaxStyles();
}

// A list as the definition hands it to the loaders: sorted, repeated captions left out.
TQvCompletionList JsonList() {
    TQvCompletionList l;
    l.SetIgnoreDuplicates(true);
    l.SetSorted(true);
    return l;
}

// Every entry is looked at as the completion list shows it.
void JsonCheckList(const TQvCompletionList& items) {
    qsizetype total = 0;
    for (const auto& item : items.Items()) {
        total += item.caption.size();
        if (item.object) total += item.object->sValue.size() + item.object->sDetails.size();
    }
    QV_FUZZ_CHECK(total >= 0, kJsonTarget, QStringLiteral("negative sizes"));
}

int FuzzCompletionJson(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    const bool css = Data[0] & 1;
    const QString file = QvFuzz::WriteFile(css ? QStringLiteral("css.json") : QStringLiteral("html.json"),
                                           QvFuzz::View(Data + 1, Size - 1));
    // The loaders keep the parsed document while the file's time stands; each input is a new document.
    ResetCSSDataCache();
    ResetHTMLDataCache();
    int budget = 24;
    if (css) {
        const TQvCustomMemoStyles& styles = JsonCssStyles();
        TQvCompletionList props = JsonList();
        ReadCSSList(styles, props, file, QString());
        JsonCheckList(props);
        for (const auto& p : props.Items()) {
            if (--budget < 0) break;
            TQvCompletionList values = JsonList();
            ReadCSSList(styles, values, file, p.caption);
            JsonCheckList(values);
            QString hint, syntax;
            ReadCSSHint(styles, file, p.caption, QString(), hint, syntax);
            if (!values.IsEmpty()) ReadCSSHint(styles, file, p.caption, values.Caption(0), hint, syntax);
            ReadCSSHint(styles, file, p.caption + u':', QStringLiteral("x"), hint, syntax);
        }
        BrowserName(QString::fromUtf8(QvFuzz::View(Data + 1, std::min<std::size_t>(Size - 1, 8))));
        return 0;
    }
    for (bool start : {true, false}) {
        TQvCompletionList tags = JsonList();
        ReadHTMLList(tags, file, QString(), QString(), start, !start);
        JsonCheckList(tags);
        for (const auto& t : tags.Items()) {
            if (--budget < 0) break;
            TQvCompletionList attributes = JsonList();
            ReadHTMLList(attributes, file, t.caption, QString(), start, !start);
            JsonCheckList(attributes);
            QString hint;
            ReadHTMLHint(file, t.caption, QString(), hint);
            for (int a = 0; a < attributes.Count() && a < 6; ++a) {
                TQvCompletionList values = JsonList();
                ReadHTMLList(values, file, t.caption, attributes.Caption(a), start, !start);
                JsonCheckList(values);
                ReadHTMLHint(file, t.caption, attributes.Caption(a), hint);
            }
        }
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("completion_json", FuzzCompletionJson)
