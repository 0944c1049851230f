/*
 * Gathers page information in a form and writes it as a block of meta elements. The constructor
 * builds the fields, FormShow only sets texts and focus, and Values copies the fields into a
 * struct that BuildMetaTags turns into lines. A field left blank travels as an empty string and
 * that is what keeps its element out of the result. The Help button hands a topic name to a
 * callback if one is set.
 */
#include "HtmlMetaDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

// Collects the lines in a fixed order, whatever order the fields were filled in. With only an
// author entered and the interval at 30, the result has two lines: author, then revisit-after with
// "30 Days".
QString BuildMetaTags(const THtmlMetaValues& v)
{
    QString s;
    // Appends to s by reference and skips empty content, so the calls below need no test of their
    // own.
    auto line = [&s](const char* Name, const QString& Content) {
        if (!Content.isEmpty())
            s += QStringLiteral("<meta name=\"") + QLatin1String(Name) + QStringLiteral("\" content=\"") + Content +
                 QStringLiteral("\" />\r\n");
    };
    line("description", v.Description);
    line("keywords", v.Keywords);
    line("author", v.Author);
    line("copyright", v.Copyright);
    line("rating", v.Rating);
    // The number and the word make this content non-empty at all times, so this line is written
    // even when the rest of the form is blank.
    line("revisit-after", QString::number(v.Revisit) + QStringLiteral(" Days"));
    line("expires", v.Expires);
    line("robots", v.Robots);
    return s;
}

THtmlMetaDialog::THtmlMetaDialog()
{
    setObjectName(QStringLiteral("HtmlMetaDialog"));
    auto* f = new QFormLayout;
    ContentLayout->addLayout(f);
    // Creates a line edit, adds it as a labelled row and returns it for the member. The label
    // stays as given here, as FormShow translates only the caption and the buttons.
    auto edit = [this, f](const char* Name, const char* Label) {
        auto* e = new QLineEdit(Shape1);
        e->setObjectName(QString::fromLatin1(Name));
        e->setMinimumWidth(300);
        f->addRow(QString::fromLatin1(Label), e);
        return e;
    };
    // Like edit, but for a fixed choice list that cannot be typed into.
    auto combo = [this, f](const char* Name, const char* Label, std::initializer_list<const char*> Items) {
        auto* c = new QComboBox(Shape1);
        c->setObjectName(QString::fromLatin1(Name));
        for (const char* i : Items) c->addItem(QString::fromLatin1(i));
        // Adding the first item to an empty combo selects it. Without this reset, "general" and
        // "index" would count as chosen and their elements would be written for an untouched form.
        c->setCurrentIndex(-1);
        f->addRow(QString::fromLatin1(Label), c);
        return c;
    };
    txtDescription = edit("txtDescription", "Description");
    txtKeywords = edit("txtKeywords", "Keywords");
    txtAuthor = edit("txtAuthor", "Author");
    txtCopyright = edit("txtCopyright", "Copyright");
    txtExpires = edit("txtExpires", "Expires");
    cboRating = combo("cboRating", "Rating", {"general", "Safe For Kids", "14 years", "mature", "restricted"});
    cboRobots = combo("cboRobots", "Robots", {"index", "follow", "index,follow", "noindex", "nofollow", "noindex,nofollow"});
    cboDistribution = combo("cboDistribution", "Distribution", {"global", "local"});
    auto* revisit = new QHBoxLayout;
    txtRevisit = MakeSpin(Shape1, "txtRevisit", 30, 366, 30);
    revisit->addWidget(txtRevisit);
    revisit->addWidget(new QLabel(QStringLiteral("Days"), Shape1));
    revisit->addStretch(1);
    f->addRow(QStringLiteral("Revisit-After"), revisit);
    btnHelp = new QPushButton(QStringLiteral("Help"), Panel1);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // A push button in a dialog is an auto-default button unless told otherwise, and Enter could
    // then press Help.
    btnHelp->setAutoDefault(false);
    // Puts Help in front of the buttons already in the panel. The cast is unchecked and relies on
    // Panel1 having a horizontal box layout; a different layout there would need a change here.
    static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(0, btnHelp);
    connect(btnHelp, &QPushButton::clicked, this, [this] { HelpClick(); });
    ApplyLook();
}

// Resets no field, so what was entered stays when the same dialog object is shown again.
void THtmlMetaDialog::FormShow()
{
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("009"), QStringLiteral("Meta Generator")));
    SetButtonTexts();
    btnHelp->setText(Text(QStringLiteral("Buttons"), QStringLiteral("102"), QStringLiteral("Help")));
    txtDescription->setFocus();
}

void THtmlMetaDialog::HelpClick()
{
    // The local help's topic; nothing when the help is not there.
    if (OnHelpTopic) OnHelpTopic(QStringLiteral("Usehtmlshortcuts.htm"));
}

THtmlMetaValues THtmlMetaDialog::Values() const
{
    THtmlMetaValues v;
    v.Description = txtDescription->text();
    v.Keywords = txtKeywords->text();
    v.Author = txtAuthor->text();
    v.Copyright = txtCopyright->text();
    // A combo without a selection gives an empty text, which BuildMetaTags reads as "leave out".
    v.Rating = cboRating->currentText();
    v.Expires = txtExpires->text();
    v.Robots = cboRobots->currentText();
    v.Distribution = cboDistribution->currentText();
    v.Revisit = txtRevisit->value();
    return v;
}
