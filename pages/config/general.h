#pragma once

#include "stackwidget.h"

class ProjectOstrel;

namespace Ui {
class General;
}

// The page "Общие настройки": the main controller's general parameters
// (target serial number, program name, configured address, times, time zone,
// countdown display), edited in the model in place.
class General : public StackWidget
{
    Q_OBJECT

public:
    explicit General(QWidget *parent = nullptr);
    ~General() override;

    void loadPage() override;
    void savePage() override;

private:
    ProjectOstrel *model() const;

    Ui::General *ui;
};
