#include "reportprinter.h"

#include "project.h"
#include "textdocument.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

void ReportPrinter::preview(QWidget *parent, const std::function<void(QPrinter *)> &paint)
{
    QPrinter printer(QPrinter::PrinterResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A4));
    auto *preview = new QPrintPreviewDialog(
        &printer, parent, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview, paint);
    preview->exec();
    delete preview;
}

void ReportPrinter::print(Project *project, QPrinter *printer)
{
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Millimeter);
    const QRect rect = printer->pageLayout().paintRectPoints();
    const double width = rect.right() - rect.left() + 1;
    const double height = rect.bottom() - rect.top() + 1;
    // The report is laid out for that sheet, one of its pages a sheet, and
    // printed scaled onto it; without a page size the document would get
    // margins and page numbers of its own.
    TextDocument document;
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(width, height));
    document.setHtml(project->htmlReport(width, height));
    document.print(printer);
}
