#pragma once
// 数据备份: a copy of the database named after the working date, in a folder the user picks.
#include "app/tfrm_data_file.h"

class TfrmBackup : public TfrmDataFile
{
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget *parent = nullptr);

protected:
    QString choose() override;
    void run() override;
};
