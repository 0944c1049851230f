// The main window's questions all go through the one prompt: every host shows the caller's whole button set,
// so Escape at a Yes/No/Cancel question answers Cancel; the program-wide dialogs belong to the window.
#include "MainFormFixture.h"

#include "app/dialogs/DialogEnvironment.h"
#include "app/documents/DocumentCommands.h"
#include "app/search/AdvancedSearch.h"
#include "app/shell/MainFormHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// Presses Key in the modal box once it is shown and notes its buttons.
void AnswerPromptWith(int Key, int& Buttons) {
    QTimer::singleShot(0, [Key, &Buttons] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        QTest::qWaitForWindowExposed(box);
        Buttons = int(box->buttons().size());
        QTest::keyClick(box, Qt::Key(Key));
    });
}

}  // namespace

TEST_F(TMainFormFixture, EveryHostsQuestionShowsTheWholeSetAndEscapeCancels) {
    auto form = Create();
    ASSERT_TRUE(form);
    EXPECT_EQ(DialogEnvironment().MainWindow.data(), form.get());
    const std::function<int()> asks[] = {
        [&] { return form->Helper()->Prompt(QString(), "Save?", pbYes | pbNo | pbCancel, TPromptType::Confirmation, -1, -1); },
        [&] { return form->Helper()->SearchHost().Prompt(QString(), "Save?", pbYes | pbNo | pbCancel, TPromptType::Confirmation); },
        [&] { return form->DocumentCommands()->Prompt(QString(), "Save?", pbYes | pbNo | pbCancel); },
    };
    for (const auto& ask : asks) {
        int buttons = 0;
        AnswerPromptWith(Qt::Key_Escape, buttons);
        EXPECT_EQ(ask(), mrCancel);
        EXPECT_EQ(buttons, 3);
    }
    int buttons = 0;
    AnswerPromptWith(Qt::Key_Return, buttons);
    EXPECT_EQ(form->Helper()->SearchHost().Prompt(QString(), "Go on?", pbYes | pbNo, TPromptType::Confirmation), mrYes);
}
