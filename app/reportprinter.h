#pragma once

#include <functional>

class Project;
class QPrinter;
class QWidget;

// The printed report: the project's HTML laid out on an A4 landscape sheet and
// shown in a print preview.
class ReportPrinter
{
public:
    // The print preview of an A4 landscape sheet, a dialog of the parent with
    // the buttons to minimise, maximise and close it; paint draws on the
    // printer it is given whenever the preview asks.
    static void preview(QWidget *parent, const std::function<void(QPrinter *)> &paint);
    // Lays the project's report out for the printer's whole sheet, one of its
    // pages a sheet, and prints it.
    static void print(Project *project, QPrinter *printer);
};
