// The "Working..." popup shown in the middle of the main window while a long conversion runs, and the scope
// that shows it before the work starts and releases it when the work ends, also when the work throws.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

class TWorking : public QWidget {
    Q_OBJECT
public:
    TWorking();
    QLabel* scPanel1;
};

class TWorkingScope {
public:
    // Shows the popup and lets it paint before the caller's work begins.
    TWorkingScope();
    ~TWorkingScope();
    TWorkingScope(const TWorkingScope&) = delete;
    TWorkingScope& operator=(const TWorkingScope&) = delete;
    TWorking* Form() const { return FForm.get(); }

private:
    std::unique_ptr<TWorking> FForm;
};
