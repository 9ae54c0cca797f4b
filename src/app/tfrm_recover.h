#pragma once
// 数据恢复: replaces the database by a backup the user picks, then ends the program.
#include "app/tfrm_data_file.h"

class TfrmRecover : public TfrmDataFile
{
    Q_OBJECT
public:
    explicit TfrmRecover(QWidget *parent = nullptr);

protected:
    QString choose() override;
    void run() override;
};
