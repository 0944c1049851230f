// The font family and size pickers: a names combo that lists the installed families (with a small picture for
// scalable ones and an "Abc" sample in the open list) and a sizes combo that offers preset point sizes for the
// family of its partner and still takes a typed size.
#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QString>

#include <functional>

enum TSMFontDevice { fdScreen, fdPrinter, fdBoth };

enum TSMFontListOption : unsigned {
    foAnsiOnly = 1u << 0,
    foTrueTypeOnly = 1u << 1,
    foFixedPitchOnly = 1u << 2,
    foNoOEMFonts = 1u << 3,
    foOEMFontsOnly = 1u << 4,
    foScalableOnly = 1u << 5,
};
using TSMFontListOptions = unsigned;

// Font-type bits attached to each family.
enum : int { RASTER_FONTTYPE = 1, DEVICE_FONTTYPE = 2, TRUETYPE_FONTTYPE = 4 };

class TSMFontSizesCombo;

class TSMFontNamesCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TSMFontNamesCombo(QWidget* Owner = nullptr);

    TSMFontSizesCombo* FontSizesCombo() const { return FFontSizesCombo; }
    void SetFontSizesCombo(TSMFontSizesCombo* Combo) { FFontSizesCombo = Combo; }
    TSMFontDevice Device() const { return FDevice; }
    void SetDevice(TSMFontDevice Value);
    TSMFontListOptions Options() const { return FOptions; }
    void SetOptions(TSMFontListOptions Value);
    // The selected family; empty when nothing is selected.
    QString FontName() const;
    // Selects the first family equal to Name ignoring case (none when no family is), then Change.
    void SetFontName(const QString& Name);

    void BuildList();
    // Rebuilds the list and keeps the selected family; OnChange only when that family is gone.
    void ReloadList();
    // Font-type bits of the item; 0 for no item.
    int FontType(int Index) const;

    const QPixmap& TrueTypeBMP() const { return FTrueTypeBMP; }
    const QPixmap& DeviceBMP() const { return FDeviceBMP; }

    std::function<void(QObject* Sender)> OnChange;

    // The families QFontDatabase offers the enumeration; tests put their own list in.
    struct TFamily {
        QString Name;
        int FontType;
        bool Latin, FixedPitch;
    };
    static std::function<QList<TFamily>()> EnumerateFamilies;

protected:
    virtual void Change();
    void Click();
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void UpdateItemHeight();
    bool Passes(const TFamily& F) const;

    TSMFontSizesCombo* FFontSizesCombo = nullptr;
    QPixmap FTrueTypeBMP, FDeviceBMP;
    TSMFontDevice FDevice = fdScreen;
    bool FUpdate = false;
    TSMFontListOptions FOptions = 0;
    int FItemHeight = 11;
    friend class TSMFontNameDelegate;
};

class TSMFontSizesCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TSMFontSizesCombo(QWidget* Owner = nullptr);

    QString FontName() const { return FFontName; }
    void SetFontName(const QString& Name);
    // The preset sizes for FontName: 23 for a scalable family, else 16; selects nothing, keeps the typed text.
    void BuildList();

    std::function<void(QObject* Sender)> OnChange;

protected:
    virtual void Change();

private:
    bool FUpdate = false;
    QString FFontName;
};

// Whether Name is an installed scalable family (the first family of that name, ignoring case).
bool IsTrueTypeFamily(const QString& Name);
