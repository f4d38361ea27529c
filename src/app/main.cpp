#include "shell/COrrin_SlateApp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orrin Slate"));
    slate::COrrin_SlateApp slate;
    return slate.InitInstance();
}
