#include "programmpage.h"
#include "ui_programmpage.h"

#include "conflictpage.h"
#include "coordinationpage.h"
#include "dayplanepage.h"
#include "devicekinds.h"
#include "directionspage.h"
#include "phasepage.h"
#include "poweroutpage.h"
#include "poweroutpage2.h"
#include "weekplanepage.h"
#include "yearplanepage.h"

ProgrammPage::ProgrammPage(int kind, QWidget *parent)
    : PageContainer(tr("Программы"), parent)
    , ui(new Ui::ProgrammPage)
{
    ui->setupUi(this);
    setStack(ui->stackedWidget);
    // The sub-pages are built as children of the container so that they find
    // the main window (and the project) while they are constructed.
    addPage(new DirectionsPage(this), ui->pushButton_1);
    addPage(new ConflictPage(this), ui->pushButton_2);
    if (kind == KindOstrel)
        addPage(new PowerOutPage(this), ui->pushButton_3);
    else if (kind == KindOstrel2)
        addPage(new PowerOutPage2(this), ui->pushButton_3);
    else
        ui->pushButton_3->hide(); // only the main controller kinds have an outputs page
    addPage(new PhasePage(this), ui->pushButton_4);
    addPage(new CoordinationPage(this), ui->pushButton_5);
    addPage(new DayPlanePage(this), ui->pushButton_6);
    addPage(new WeekPlanePage(this), ui->pushButton_7);
    addPage(new YearPlanePage(this), ui->pushButton_8);
}

ProgrammPage::~ProgrammPage()
{
    delete ui;
}
