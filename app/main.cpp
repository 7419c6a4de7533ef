#include "velkorn.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Velkorn window;
    window.show();
    return app.exec();
}
