#include "MessagePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kDesignDpi = 96;
int Scale(int Value, int To, int From) { return From > 0 ? int(std::lround(double(Value) * To / From)) : Value; }
}  // namespace

// ---- the message list

TMessageListBox::TMessageListBox(QWidget* Parent) : QListWidget(Parent) {
    setObjectName(QStringLiteral("MessageListBox"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("ElPopMessageMenu"));
    QAction* copy = FPopup->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("MessageCopy"));
    connect(copy, &QAction::triggered, this, [this] { MessageCopyClick(); });
    QAction* clearItem = FPopup->addAction(QStringLiteral("Clear"));
    clearItem->setObjectName(QStringLiteral("MessageClear"));
    connect(clearItem, &QAction::triggered, this, [this] { MessageClearClick(); });
    FPopup->addSeparator();
    QAction* font = FPopup->addAction(QStringLiteral("Set font..."));
    font->setObjectName(QStringLiteral("MessageFont"));
    connect(font, &QAction::triggered, this, [this] {
        const QScreen* s = screen();
        MessageFontClick(s ? int(std::lround(s->logicalDotsPerInch())) : kDesignDpi);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { FPopup->popup(viewport()->mapToGlobal(At)); });
}

QString TMessageListBox::SelectedText() const {
    QString text;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected()) text += item(i)->text() + QStringLiteral("\r\n");
    return text;
}

QString TMessageListBox::CopyText() const {
    const int current = currentRow();
    if (current < 0 || current >= count()) return QString();
    const QString selected = SelectedText();
    return selected.isEmpty() ? item(current)->text() + QStringLiteral("\r\n") : selected;
}

void TMessageListBox::PutText(const QString& Text) {
    if (OnPutClipboardText) OnPutClipboardText(Text);
    else QApplication::clipboard()->setText(Text);
}

void TMessageListBox::MessageCopyClick() {
    const QString text = CopyText();
    if (!text.isEmpty()) PutText(text);
}

void TMessageListBox::MessageFontClick(int Dpi) {
    QFont shown = font();
    QFont preset = shown;
    preset.setPointSize(Scale(shown.pointSize(), kDesignDpi, Dpi));
    bool ok = false;
    if (OnFontDialog) {
        ok = OnFontDialog(preset);
    } else {
        preset = QFontDialog::getFont(&ok, preset, this);
    }
    if (ok) {
        QFont chosen = preset;
        chosen.setPointSize(std::max(1, Scale(preset.pointSize(), Dpi, kDesignDpi)));
        setFont(chosen);
        viewport()->update();
    }
    // Written whether confirmed or not.
    if (OnStoreFont) OnStoreFont(font().family(), Scale(font().pointSize(), kDesignDpi, Dpi));
}

void TMessageListBox::ApplyStoredFont(const QString& Name, int DesignSize, int Dpi) {
    QFont f = font();
    f.setFamily(Name);
    f.setPointSize(std::max(1, Scale(DesignSize, Dpi, kDesignDpi)));
    if (f != font()) setFont(f);
}

bool TMessageListBox::event(QEvent* Event) {
    // The list's own keys win over the window's shortcuts while it has the focus.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(Event);
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        if ((mods == Qt::ControlModifier && (key->key() == Qt::Key_C || key->key() == Qt::Key_A)) ||
            (mods == Qt::NoModifier && key->key() == Qt::Key_Delete)) {
            Event->accept();
            return true;
        }
    }
    return QListWidget::event(Event);
}

void TMessageListBox::keyPressEvent(QKeyEvent* Event) {
    const Qt::KeyboardModifiers mods = Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && Event->key() == Qt::Key_C) {
        const QString text = SelectedText();
        if (!text.isEmpty()) PutText(text);
        Event->accept();
        return;
    }
    if (mods == Qt::NoModifier && Event->key() == Qt::Key_Delete) {
        for (int i = count() - 1; i >= 0; --i)
            if (item(i)->isSelected()) delete takeItem(i);
        Event->accept();
        return;
    }
    // Ctrl+A selects on the key's release.
    if (mods == Qt::ControlModifier && Event->key() == Qt::Key_A) {
        Event->accept();
        return;
    }
    QListWidget::keyPressEvent(Event);
}

void TMessageListBox::keyReleaseEvent(QKeyEvent* Event) {
    const Qt::KeyboardModifiers mods = Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && Event->key() == Qt::Key_A) {
        selectAll();
        Event->accept();
        return;
    }
    if (mods == Qt::ControlModifier && Event->key() == Qt::Key_C) {
        MessageCopyClick();
        Event->accept();
        return;
    }
    QListWidget::keyReleaseEvent(Event);
}

// ---- terminals

TTerminalPanel::TTerminalPanel(QWidget* Parent) : QWidget(Parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ElPageControlTerminalLeft = new QTabWidget(this);
    ElPageControlTerminalLeft->setObjectName(QStringLiteral("ElPageControlTerminalLeft"));
    ElPageControlTerminalLeft->setProperty("Tag", 1);
    ElPageControlTerminalLeft->setTabPosition(QTabWidget::East);
    ElPageControlTerminalRight = new QTabWidget(this);
    ElPageControlTerminalRight->setObjectName(QStringLiteral("ElPageControlTerminalRight"));
    ElPageControlTerminalRight->setProperty("Tag", 2);
    ElPageControlTerminalRight->setTabPosition(QTabWidget::East);
    ElPageControlTerminalRight->setTabsClosable(true);
    ElPageControlTerminalRight->hide();
    layout->addWidget(ElPageControlTerminalLeft, 1);
    layout->addWidget(ElPageControlTerminalRight);
    connect(ElPageControlTerminalLeft, &QTabWidget::currentChanged, this, [this] { ElPageControlTerminalLeftChange(); });
    connect(ElPageControlTerminalRight, &QTabWidget::currentChanged, this, [this] { ElPageControlTerminalRightChange(); });
    connect(ElPageControlTerminalRight, &QTabWidget::tabCloseRequested, this, [this](int Index) { CloseRightTab(Index); });
}

TTerminalWidget* TTerminalPanel::TerminalOf(QTabWidget* PageControl, int Index) {
    QWidget* page = PageControl && Index >= 0 ? PageControl->widget(Index) : nullptr;
    if (!page) return nullptr;
    for (QObject* o : page->children())
        if (auto* t = qobject_cast<TTerminalWidget*>(o)) return t;
    return nullptr;
}

TTerminalWidget* TTerminalPanel::CreateCmdPromptForm(QTabWidget* PageControl, TTerminalWidget::TTerminalType Type,
                                                     const QString& Caption) {
    if (!PageControl) return nullptr;
    if (PageControl->isHidden()) PageControl->show();
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    TTerminalWidget* terminal = OnCreateTerminal ? OnCreateTerminal(Type, page) : new TTerminalWidget(Type, page);
    if (!terminal) {
        delete page;
        return nullptr;
    }
    terminal->setParent(page);
    terminal->FTerminalType = Type;
    layout->addWidget(terminal);
    FCurrent = terminal;
    const int index = PageControl->addTab(page, Caption);
    PageControl->setCurrentIndex(index);
    FCurrent = terminal;
    PanelCmdPromptResize();
    return terminal;
}

void TTerminalPanel::ElPageControlTerminalLeftChange() {
    if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalLeft, ElPageControlTerminalLeft->currentIndex())) {
        FCurrent = t;
        t->SetMemoFocus();
    }
}

void TTerminalPanel::ElPageControlTerminalRightChange() {
    if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalRight, ElPageControlTerminalRight->currentIndex())) {
        FCurrent = t;
        t->SetMemoFocus();
        return;
    }
    if (ElPageControlTerminalRight->count() == 0)
        if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalLeft, ElPageControlTerminalLeft->currentIndex())) {
            FCurrent = t;
            t->SetMemoFocus();
        }
}

void TTerminalPanel::CloseRightTab(int Index) {
    QWidget* page = ElPageControlTerminalRight->widget(Index);
    if (!page) return;
    if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalRight, Index)) t->CloseTerminal();
    const bool last = ElPageControlTerminalRight->count() == 1;
    // Hidden before the last page goes, so that the change handler finds the control empty.
    if (last) ElPageControlTerminalRight->hide();
    ElPageControlTerminalRight->removeTab(Index);
    page->deleteLater();
    if (last) ElPageControlTerminalRightChange();
    PanelCmdPromptResize();
}

void TTerminalPanel::PanelCmdPromptResize() {
    if (!ElPageControlTerminalRight->isHidden()) ElPageControlTerminalRight->setFixedWidth(width() / 2);
}

void TTerminalPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    PanelCmdPromptResize();
}

void TTerminalPanel::UpdateTerminalLanguage() {
    for (QTabWidget* pc : {ElPageControlTerminalRight, ElPageControlTerminalLeft})
        for (int i = 0; i < pc->count(); ++i)
            if (TTerminalWidget* t = TerminalOf(pc, i)) t->SetLanguage();
}

void TTerminalPanel::CloseTerminalForms() {
    for (QTabWidget* pc : {ElPageControlTerminalRight, ElPageControlTerminalLeft})
        for (int i = 0; i < pc->count(); ++i)
            if (TTerminalWidget* t = TerminalOf(pc, i)) t->CloseTerminal();
    FCurrent = nullptr;
}

void TTerminalPanel::SaveTerminalSettings() {
    if (TTerminalWidget* t = TerminalOf(ElPageControlTerminalLeft, 0)) t->SaveSettings();
}
