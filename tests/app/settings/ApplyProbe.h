// Reads the settings dialog's Apply button once its change timer has run: the timer is made to tick often, and a
// reading waits for two ticks, so that the timer's last run saw the state that is read.
#pragma once

#include "app/settings/OptionDialog.h"

#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

class TApplyProbe {
public:
    explicit TApplyProbe(TOptionDialog& Dialog) : FDialog(Dialog)
    {
        Dialog.TimerChanged->setInterval(5);
        QObject::connect(Dialog.TimerChanged, &QTimer::timeout, &FContext, [this] { ++FTicks; });
    }

    bool ApplyOn()
    {
        const int from = FTicks;
        [&] { ASSERT_TRUE(QTest::qWaitFor([&] { return FTicks >= from + 2; }, 10000)); }();
        return FDialog.btnApply->isEnabled();
    }

private:
    TOptionDialog& FDialog;
    QObject FContext;  // ends the connection with the probe
    int FTicks = 0;
};
