// The word count window (seven figures for the document and the selection, and on request every word with its
// share and count in a table that sorts on its headers) and the column statistics window (sum, minimum,
// maximum, average and number of the selection's values). Both copy their figures as fixed-width text.
#pragma once

#include "ToolDialogs.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QVector>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class QTreeWidget;
class TCustomIniFile;
class TQvMemo;
struct TColumnStat;

enum class TWordSortType { wsTextAsc, wsTextDesc, wsFreqAsc, wsFreqDesc, wsNone };

// The word table: one row per word, so that a hundred thousand words need no widget item each.
class TWordTableModel : public QAbstractTableModel {
public:
    struct TRow {
        QString Word;
        QString Share;   // the percentage as shown
        double ShareValue = 0;
        int Count = 0;
    };
    QStringList Headers;
    QVector<TRow> Rows;
    int rowCount(const QModelIndex& Parent = {}) const override { return Parent.isValid() ? 0 : int(Rows.size()); }
    int columnCount(const QModelIndex& Parent = {}) const override { return Parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    void SetRows(QVector<TRow> NewRows);
    void Clear() { SetRows({}); }
    void SortBy(TWordSortType Order);
};

class TWordCountForm : public QDialog {
public:
    TWordCountForm(const TToolText& Text, TCustomIniFile& Settings, TQvMemo* Memo, QWidget* Parent = nullptr);
    ~TWordCountForm() override;

    QTreeWidget* ListView2 = nullptr;
    QPushButton* btnAddWords = nullptr;
    QCheckBox* cbCase = nullptr;
    QTableView* EasyListview1 = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* TntBitBtn1 = nullptr;
    QTimer* Timer1 = nullptr;
    TWordTableModel* WordModel = nullptr;

    TWordSortType FWordSort = TWordSortType::wsNone;
    TWordCountData AWC;
    // A count; with AddWords the word table is filled too (List).
    void Count(bool AddWords);
    void AddWordsClick();
    void HeaderClick(int Column);
    // The fixed-width report of both tables (CR LF lines).
    QString CopyText() const;
    // The word table's header and its current row, tab-separated (Ctrl+C in the table).
    QString CopyRowText() const;
    std::function<void(const QString& Text)> OnCopy;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString T(const char* S, const char* K, const char* D) const;
    TToolText FText;
    TCustomIniFile& FSettings;
    QPointer<TQvMemo> FMemo;
    bool FCounted = false;
};

class TColumnStatForm : public QDialog {
public:
    TColumnStatForm(const TToolText& Text, const TColumnStat& Stat, QWidget* Parent = nullptr);
    QLabel* TntLabel1 = nullptr;
    QLabel* TntLabel2 = nullptr;
    QLabel* TntLabel3 = nullptr;
    QLabel* TntLabel4 = nullptr;
    QLabel* TntLabel6 = nullptr;
    QLabel* lblSum = nullptr;
    QLabel* lblMin = nullptr;
    QLabel* lblMax = nullptr;
    QLabel* lblAverage = nullptr;
    QLabel* lblValues = nullptr;
    QPushButton* btnCopyToClipboard = nullptr;
    QPushButton* btnOk = nullptr;
    // Five lines, names padded to four beyond the longest name, no line break after the last.
    QString CopyText() const;
    std::function<void(const QString& Text)> OnCopy;
};
