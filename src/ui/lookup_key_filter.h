#pragma once
// A box that runs a lookup: Enter or a double-click in it runs the given action instead of
// reaching the box (or the dialog's default button).
#include <QObject>
#include <functional>

class QWidget;

class LookupKeyFilter : public QObject
{
    Q_OBJECT
public:
    LookupKeyFilter(std::function<void()> action, QObject *parent);

    static void install(QWidget *box, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_action;
};
