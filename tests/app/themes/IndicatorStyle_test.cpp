// Unticked check boxes and radio buttons under every shipped window style: on a dark window their frames stand out
// (they were a shade darker than the window), and a light style keeps the base style's own drawing.
#include "app/themes/IndicatorStyle.h"
#include "app/themes/ThemesForm.h"
#include "platform/WindowStyle.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace IndicatorStyle_test {

// The strongest contrast against the window's colour inside the indicator of an unticked button.
template <class TButton>
double IndicatorContrast(TButton& Button, QStyle::SubElement Indicator) {
    QStyleOptionButton option;
    option.initFrom(&Button);
    const QRect r = Button.style()->subElementRect(Indicator, &option, &Button);
    const QImage shot = Button.grab().toImage();
    const QColor window = Button.palette().color(QPalette::Window);
    double best = 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (shot.rect().contains(x, y))
                best = std::max(best, TIndicatorFrameStyle::Contrast(QColor(shot.pixel(x, y)), window));
    return best;
}

TEST(IndicatorStyle, UntickedBoxesShowInEveryDarkStyleAndLightStylesKeepTheirLook) {
    WindowStyles::ResetForTests();
    Themes::InstallWindowStyleHook();
    const QString folder = QvTestSourceDir() + "/InstallData/Styles";
    WindowStyles::RegisterFolder(folder);
    int dark = 0, light = 0;
    for (const QString& f : QDir(folder).entryList({"*.vsf"}, QDir::Files)) {
        const auto style = WindowStyles::ReadStyleFile(folder + "/" + f);
        ASSERT_TRUE(style) << f.toStdString();
        SCOPED_TRACE(style->Name.toStdString());
        ASSERT_TRUE(WindowStyles::SetStyle(style->Name));
        const bool framed = dynamic_cast<TIndicatorFrameStyle*>(QApplication::style()) != nullptr;
        EXPECT_EQ(framed, style->Dark) << "only a dark style draws the frames again";
        const QString base = framed ? static_cast<QProxyStyle*>(QApplication::style())->baseStyle()->name() : QApplication::style()->name();
        EXPECT_EQ(base.compare(style->BaseStyle, Qt::CaseInsensitive), 0) << base.toStdString();
        if (!style->Dark) {
            ++light;
            continue;
        }
        ++dark;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QCheckBox("Match case", &window);
        auto* radio = new QRadioButton("Whole word", &window);
        auto* off = new QCheckBox("Disabled", &window);
        off->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(radio), static_cast<QWidget*>(off)}) layout->addWidget(w);
        window.resize(220, 120);
        window.show();
        QApplication::processEvents();
        // 3:1, what a control's outline needs against what lies beside it.
        EXPECT_GE(IndicatorContrast(*box, QStyle::SE_CheckBoxIndicator), 3.0);
        EXPECT_GE(IndicatorContrast(*radio, QStyle::SE_RadioButtonIndicator), 3.0);
        // A disabled box is fainter, but still there.
        EXPECT_GE(IndicatorContrast(*off, QStyle::SE_CheckBoxIndicator), 1.8);
        const QPalette p = QApplication::palette();
        EXPECT_GE(TIndicatorFrameStyle::Contrast(TIndicatorFrameStyle::FrameColour(p, true), p.color(QPalette::Base)), 3.0);
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, 0);
    WindowStyles::ResetForTests();
    WindowStyles::OnApplyWidgetStyle = nullptr;
}

}  // namespace IndicatorStyle_test
