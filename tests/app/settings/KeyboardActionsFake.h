// A list of named actions behind the keyboard map's interface, with their tags, hints and both shortcuts, as
// the main window's list holds them.
#pragma once

#include "app/settings/KeyboardMap.h"

#include <QAction>

#include <memory>
#include <vector>

struct TFakeKeyboardActions : IKeyboardActions {
    struct TItem {
        std::unique_ptr<QAction> Action;
        int Tag = 0;
        QString Hint;
        Word Primary = 0;
        QStringList Secondary;
    };
    std::vector<TItem> Items;

    QAction* Add(const QString& Name, Word Primary, int Tag = 0, const QString& Hint = QString(),
                 const QStringList& Secondary = {}) {
        TItem item;
        item.Action = std::make_unique<QAction>(Name + " caption");
        item.Action->setObjectName(Name);
        item.Tag = Tag;
        item.Hint = Hint;
        item.Primary = Primary;
        item.Secondary = Secondary;
        Items.push_back(std::move(item));
        return Items.back().Action.get();
    }
    QAction* At(int i) const { return Items[std::size_t(i)].Action.get(); }
    TItem& Of(const QAction* a) {
        for (TItem& i : Items)
            if (i.Action.get() == a) return i;
        throw 0;
    }
    const TItem& Of(const QAction* a) const { return const_cast<TFakeKeyboardActions*>(this)->Of(a); }

    QList<QAction*> KeyActions() const override {
        QList<QAction*> list;
        for (const TItem& i : Items) list << i.Action.get();
        return list;
    }
    QAction* FindKeyAction(const QString& Name) const override {
        for (const TItem& i : Items)
            if (i.Action->objectName().compare(Name, Qt::CaseInsensitive) == 0) return i.Action.get();
        return nullptr;
    }
    int ActionTag(const QAction* a) const override { return Of(a).Tag; }
    QString ActionHint(const QAction* a) const override { return Of(a).Hint; }
    QString ActionCaption(const QAction* a) const override { return a->text(); }
    Word ActionShortCut(const QAction* a) const override { return Of(a).Primary; }
    void SetActionShortCut(QAction* a, Word s) override { Of(a).Primary = s; }
    QStringList ActionSecondaryShortCuts(const QAction* a) const override { return Of(a).Secondary; }
    void SetActionSecondaryShortCuts(QAction* a, const QStringList& t) override { Of(a).Secondary = t; }
};
