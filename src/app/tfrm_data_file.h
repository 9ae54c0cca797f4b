#pragma once
// The body of the backup and restore windows: notes, a group with a path field and
// "选择路径", the action button and "退出". The path field holds what "选择路径" chose.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmDataFile : public QDialog
{
    Q_OBJECT
public:
    QLineEdit *pathEdit() const { return Edit1; }
    QPushButton *chooseButton() const { return BitBtn3; }
    QPushButton *actionButton() const { return BitBtn1; }

protected:
    TfrmDataFile(const QString &caption, const QStringList &notes, const QString &pathLabel,
                 const QString &action, QWidget *parent);
    virtual QString choose() = 0;   // the chosen path, empty when cancelled
    virtual void run() = 0;         // the action button

    // Runs `work` under the wait cursor: a backup or restore of a large database takes a while.
    template <typename F>
    static auto busy(F &&work)
    {
        const Busy b;
        return work();
    }

private:
    struct Busy
    {
        Busy();
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;
    };
    QLineEdit *Edit1;
    QPushButton *BitBtn3;
    QPushButton *BitBtn1;
};
