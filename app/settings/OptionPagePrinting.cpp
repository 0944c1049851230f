// The Printing page: the page margins, the page header and footer texts with their placeholders and rules, and
// whether line numbers are printed. Every control writes its [Printing] key as it changes; the printing code
// reads them at each print.
#include "OptionPageKit.h"
#include "OptionPagesExtra.h"

#include "common/MemIni.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>

namespace OptionPages {

namespace {

const char* const kPrintingSection = "Printing";

// Holds what the page's callbacks share while the dialog lives. Boxes is indexed by option value
// minus one, so the six options that name a box must run from 1 to 6 without a gap.
struct TPrintingPage {
    TPageOption FPageOption = poNone;
    QLineEdit* Boxes[6] = {};
    QMenu* popPageOptions = nullptr;
};

// Gives null until BuildPrintingPage has stored the state, which is why both public functions
// below test the result. The cast is unchecked, so the pgPrinting slot must hold nothing but a
// TPrintingPage.
TPrintingPage* PrintingState(TOptionDialog& D) {
    return static_cast<TPrintingPage*>(D.PageState[TOptionDialog::pgPrinting].get());
}

// The placeholder menu's items: language key of [Print], English caption, placeholder; nullptr: a separator.
const struct {
    const char* Key;
    // Used three ways: as the first text of the item, as the fallback handed to LangText, and,
    // without its spaces, as the end of the action's object name. Rewording it therefore renames
    // the action too.
    const char* Caption;
    const char* Placeholder;
} kPlaceholders[] = {
    {"PlaceholderFileName", "File name", "$(FileName)"}, {"036", "File path", "$(FilePath)"}, {"037", "File dir", "$(FileDir)"},
    {nullptr, nullptr, nullptr},         {"038", "Page number", "$(PageNumber)"}, {"039", "Total page", "$(TotalPage)"},
    {nullptr, nullptr, nullptr},         {"040", "Current date", "$(CurrDate)"}, {"041", "Current time", "$(CurrTime)"},
};

QIcon EllipsisIcon() {
    QPixmap p(16, 16);
    // A new pixmap has undefined contents, so it must be cleared before the dots are drawn.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(80, 80, 80));
    // Three dots 2.2 wide, starting at x 3, 7 and 11 and at y 10, which puts them in the lower
    // half of the 16 by 16 picture.
    for (int x : {3, 7, 11}) g.drawEllipse(QRectF(x, 10, 2.2, 2.2));
    return QIcon(p);
}

}  // namespace

TPageOption PrintingPageOption(TOptionDialog& D) {
    TPrintingPage* p = PrintingState(D);
    return p ? p->FPageOption : poNone;
}

// Records the asking box before the menu opens, since the item handlers know their placeholder but
// not their target. The texts are fetched again on each call, so the menu follows a changed
// language without being rebuilt. Asking with poNone, or before the page is built, gives null and
// changes nothing.
QMenu* PrintingPlaceholderMenu(TOptionDialog& D, TPageOption Box) {
    TPrintingPage* p = PrintingState(D);
    if (!p || Box == poNone) return nullptr;
    p->FPageOption = Box;
    for (QAction* a : p->popPageOptions->actions())
        if (!a->isSeparator()) a->setText(D.LangText(QStringLiteral("Print"), a->property("qvKey").toString(),
                                                     a->property("qvCaption").toString()));
    return p->popPageOptions;
}

void BuildPrintingPage(TOptionDialog& D) {
    auto state = std::make_shared<TPrintingPage>();
    // The dialog's copy of the shared pointer keeps the state alive after this function returns.
    // The callbacks below hold only the raw pointer p, so replacing this slot while they are
    // connected would leave them dangling.
    D.PageState[TOptionDialog::pgPrinting] = state;
    TPrintingPage* p = state.get();
    TOptionDialog* d = &D;
    TPageKit k(D, TOptionDialog::pgPrinting, 10302, 10312);
    const int st = lsSpellingPrint;

    k.Section("panelPageMargin");
    {
        auto* grid = new QGridLayout;
        k.Layout()->addLayout(grid);
        const struct {
            const char* Spin;
            const char* Label;
            const char* Key;
            const char* Caption;
            const char* Setting;
        } margins[] = {{"scSpinEditMarginLeft", "lblMarginLeft", "063", "Left:", "MarginLeft"},
                       {"scSpinEditMarginTop", "lblMarginTop", "065", "Top:", "MarginTop"},
                       {"scSpinEditMarginRight", "lblMarginRight", "064", "Right:", "MarginRight"},
                       {"scSpinEditMarginBottom", "lblMarginBottom", "066", "Bottom", "MarginBottom"}};
        int i = 0;
        for (const auto& m : margins) {
            auto* row = new QHBoxLayout;
            k.Label(m.Label, kLC, m.Key, QString::fromLatin1(m.Caption), row);
            QSpinBox* s = k.Spin(m.Spin, 0, 100, 1, row);
            s->setSuffix(QStringLiteral(" mm"));
            row->addStretch(1);
            // Two to a row in table order: Left (0,0), Top (0,1), Right (1,0), Bottom (1,1).
            grid->addLayout(row, i / 2, i % 2);
            k.BindFloatSpin(s, st, kPrintingSection, m.Setting, 10);
            ++i;
        }
    }

    // The header and footer groups: enable, rule, and three texts each with the placeholder button.
    auto part = [&](const char* Panel, const char* Prefix, const char* EnableKey, const char* LineKey,
                    const char* const Keys[3], const char* const Names[3], TPageOption First) {
        k.Section(Panel);
        QCheckBox* enable = k.Check(QStringLiteral("cbEnablePage%1").arg(QLatin1String(Prefix)).toLatin1().constData(),
                                    kLC, "068", QStringLiteral("Enable"));
        QCheckBox* line = k.Check(QStringLiteral("cbPage%1Line").arg(QLatin1String(Prefix)).toLatin1().constData(),
                                  kLC, "069", QStringLiteral("Draw line"));
        k.BindCheck(line, st, kPrintingSection, LineKey, true);
        auto* grid = new QGridLayout;
        k.Layout()->addLayout(grid);
        // Entry i of the labels, Keys and Names describes the same box, and First + i is its
        // option. All four must keep the order left, centre, right.
        const char* const labels[3][2] = {{"063", "Left:"}, {"067", "Center:"}, {"064", "Right:"}};
        QLineEdit* boxes[3];
        for (int i = 0; i < 3; ++i) {
            auto* row = new QHBoxLayout;
            if (i > 0) k.Same();  // the three boxes are one setting for the help
            k.Label(QStringLiteral("lbl%1").arg(QLatin1String(Names[i])).toLatin1().constData(), kLC, labels[i][0],
                    QString::fromLatin1(labels[i][1]), row);
            QLineEdit* e = k.Edit(Names[i], row);
            boxes[i] = e;
            // With First equal to 1, the right box (i = 2) gets option 3 and lands in Boxes[2].
            // The placeholder items do the same subtraction to find it again.
            const TPageOption option = TPageOption(First + i);
            p->Boxes[option - 1] = e;
            QAction* more = e->addAction(EllipsisIcon(), QLineEdit::TrailingPosition);
            // The prefix goes before the whole box name, giving for example btntxtPageHLeft.
            more->setObjectName(QStringLiteral("btn%1").arg(QLatin1String(Names[i])));
            QObject::connect(more, &QAction::triggered, &D, [d, e, option] {
                // Cannot be null here: the state was stored before the button existed, and option
                // is one of the six boxes.
                QMenu* menu = PrintingPlaceholderMenu(*d, option);
                // At the box's right edge, level with its top.
                const QPoint at = e->mapToGlobal(QPoint(e->width(), 0));
                // When the dialog has an ExecMenu hook, it takes over showing the menu; popup is
                // the fallback and returns at once, before an item is chosen.
                if (d->ExecMenu) d->ExecMenu(*menu, at);
                else menu->popup(at);
            });
            grid->addLayout(row, 0, i);
            D.Bind({st, k.Page, e, nullptr, QString::fromLatin1(kPrintingSection), QString::fromLatin1(Keys[i]), otString,
                    QString(), lfText, {}, {}});
        }
        // The boxes are captured one by one because the array is local to this call, while the
        // closure runs later. The enable box is left out of the list, so it stays usable for
        // switching the part on again.
        auto enabling = [enable, line, boxes0 = boxes[0], boxes1 = boxes[1], boxes2 = boxes[2]] {
            for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(boxes0), static_cast<QWidget*>(boxes1),
                               static_cast<QWidget*>(boxes2)})
                w->setEnabled(enable->isChecked());
        };
        k.BindCheck(enable, st, kPrintingSection, EnableKey, true, enabling);
    };
    static const char* const kHeaderKeys[3] = {"HeaderLeft", "HeaderCenter", "HeaderRight"};
    static const char* const kHeaderNames[3] = {"txtPageHLeft", "txtPageHCenter", "txtPageHRight"};
    static const char* const kFooterKeys[3] = {"FooterLeft", "FooterCenter", "FooterRight"};
    static const char* const kFooterNames[3] = {"txtPageFLeft", "txtPageFCenter", "txtPageFRight"};
    part("panelPageHeader", "Header", "EnableHeader", "HeaderLine", kHeaderKeys, kHeaderNames, poHLeft);
    part("panelPageFooter", "Footer", "EnableFooter", "FooterLine", kFooterKeys, kFooterNames, poFLeft);

    k.Section("panelPrintMisc");
    k.BindCheck(k.Check("cbPrintLineNumbers", kLC, "070", QStringLiteral("Print line numbers")), st, kPrintingSection,
                "LineNumbers", true);

    // The placeholder menu: choosing an item appends its placeholder to the box that asked.
    p->popPageOptions = new QMenu(&D);
    p->popPageOptions->setObjectName(QStringLiteral("popPageOptions"));
    for (const auto& item : kPlaceholders) {
        // Tested before anything else is read, because a separator row has null in all three
        // fields.
        if (!item.Key) {
            p->popPageOptions->addSeparator();
            continue;
        }
        QAction* a = p->popPageOptions->addAction(QString::fromLatin1(item.Caption));
        a->setObjectName(QStringLiteral("mPage") + QString::fromLatin1(item.Caption).remove(u' '));
        // PrintingPlaceholderMenu reads these two properties back to translate the item, so the
        // names must match there.
        a->setProperty("qvKey", QString::fromLatin1(item.Key));
        a->setProperty("qvCaption", QString::fromLatin1(item.Caption));
        const QString placeholder = QString::fromLatin1(item.Placeholder);
        QObject::connect(a, &QAction::triggered, &D, [p, placeholder] {
            // Without a recorded box the index below would be -1.
            if (p->FPageOption == poNone) return;
            QLineEdit* e = p->Boxes[p->FPageOption - 1];
            // The placeholder goes at the end of the text, not at the cursor: "Page " becomes
            // "Page $(PageNumber)". setText also clears the box's undo history.
            e->setText(e->text() + placeholder);
        });
    }
    // Every showing starts without a recorded box.
    k.AfterLoad(st, [p] { p->FPageOption = poNone; });
}

}  // namespace OptionPages
