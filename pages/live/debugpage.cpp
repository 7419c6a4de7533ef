/*
 * Assembles the live sub-pages behind four buttons, choosing the outputs page and the extent of
 * the control page by controller kind.
 */
#include "debugpage.h"
#include "ui_debugpage.h"

#include "controlpage.h"
#include "debugoutpage.h"
#include "debugoutpage2.h"
#include "devicekinds.h"
#include "journal.h"
#include "timepage.h"

DebugPage::DebugPage(int kind, QWidget *parent)
    : PageContainer(tr("Отладка"), parent)
    , ui(new Ui::DebugPage)
{
    ui->setupUi(this);
    setStack(ui->stackedWidget);
    // The cast gives both branches a common type, as the two page classes do not convert to each
    // other.
    StackWidget *outputs
        = kind == KindOstrel2 ? static_cast<StackWidget *>(new DebugOutPage2(this)) : new DebugOutPage(this);
    addPage(outputs, ui->pushButton_1);
    addPage(new TimePage(this), ui->pushButton_2);
    addPage(new ControlPage(kind == KindOstrel, this), ui->pushButton_3);
    addPage(new Journal(this), ui->pushButton_4);
}

DebugPage::~DebugPage()
{
    delete ui;
}
