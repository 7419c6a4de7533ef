#include "debugpage.h"
#include "ui_debugpage.h"

#include "controlpage.h"
#include "debugoutpage.h"
#include "debugoutpage2.h"
#include "journal.h"
#include "timepage.h"

DebugPage::DebugPage(int kind, QWidget *parent)
    : StackWidget(tr("Отладка"), parent)
    , ui(new Ui::DebugPage)
{
    ui->setupUi(this);
    StackWidget *outputs = kind == 5 ? static_cast<StackWidget *>(new DebugOutPage2(this)) : new DebugOutPage(this);
    addPage(outputs, ui->pushButton_1);
    addPage(new TimePage(this), ui->pushButton_2);
    addPage(new ControlPage(kind == 4, this), ui->pushButton_3);
    addPage(new Journal(this), ui->pushButton_4);
}

DebugPage::~DebugPage()
{
    delete ui;
}

StackWidget *DebugPage::currentSubPage() const
{
    return qobject_cast<StackWidget *>(ui->stackedWidget->currentWidget());
}

void DebugPage::loadPage()
{
    if (StackWidget *page = currentSubPage())
        page->loadPage();
}

void DebugPage::leavePage()
{
    if (StackWidget *page = currentSubPage())
        page->leavePage();
}

void DebugPage::savePage()
{
    if (StackWidget *page = currentSubPage())
        page->savePage();
}

void DebugPage::addPage(StackWidget *page, QPushButton *button)
{
    button->setText(page->title());
    connect(button, &QPushButton::clicked, this, [this, page] { switchToPage(page); });
    ui->stackedWidget->addWidget(page);
}

void DebugPage::switchToPage(StackWidget *page)
{
    if (StackWidget *current = currentSubPage())
        current->leavePage();
    ui->stackedWidget->setCurrentWidget(page);
    page->loadPage();
}
