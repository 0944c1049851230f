// The annotation bar beside an editor: a strip at the right edge of the editor's parent whose painting and clicks
// are the editor's own (AnnotationBarPaint, AnnotationPanelBarClick). It follows its parent's size.
#pragma once

#include "QvMemoControl/control/QvMemo.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

class TAnnotationBar : public QWidget {
public:
    TAnnotationBar(QWidget* Parent, TQvMemo* Memo) : QWidget(Parent), FMemo(Memo) {
        setObjectName(QStringLiteral("AnnotationPanel"));
        Parent->installEventFilter(this);
    }
    // At the right edge of the parent, from TopMargin down to BottomMargin above its bottom.
    void Place() {
        QWidget* sheet = parentWidget();
        if (!sheet) return;
        setGeometry(sheet->width() - width(), TopMargin, width(), std::max(0, sheet->height() - TopMargin - BottomMargin));
        raise();
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Resize) Place();
        return false;
    }
    int TopMargin = 0, BottomMargin = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (FMemo) FMemo->AnnotationBarPaint(this);
    }
    void mousePressEvent(QMouseEvent* Event) override {
        if (FMemo) FMemo->AnnotationPanelBarClick(this, Event->position().toPoint());
    }

private:
    QPointer<TQvMemo> FMemo;
};
