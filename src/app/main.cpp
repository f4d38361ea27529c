#include "program/ProgramRun.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return slate::RunProgram();
}
