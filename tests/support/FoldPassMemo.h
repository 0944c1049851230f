// An editor whose analysis thread's fold passes are counted, for tests that need the marks of a real pass.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <class Memo> class TFoldPassMemo : public Memo {
public:
    int Passes = 0;
    void UpdateFoldData(bool bRedraw) override
    {
        ++Passes;
        Memo::UpdateFoldData(bRedraw);
    }
    // Lets the analysis thread run one fold pass, then halts it again so that the test reads settled marks.
    bool Pass()
    {
        const int before = Passes;
        this->CheckForNodes(0);
        this->SuspendThread(false);
        QElapsedTimer t;
        t.start();
        while (Passes == before && t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
        this->SuspendThread(true);
        return Passes > before;
    }
};
