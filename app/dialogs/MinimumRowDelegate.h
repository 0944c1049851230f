// Rows of an item view at least Height pixels tall, drawn as Qt draws them. A style sheet on the view would give
// them the height too, and with it the view would stop following the window theme.
#pragma once

#include <QStyledItemDelegate>

#include <algorithm>

class TMinimumRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int Height = 0;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        s.setHeight(std::max(s.height(), Height));
        return s;
    }
};
