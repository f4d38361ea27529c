/*
 * Hands the command line to RunProgram; its result becomes the exit status.
 */
#include "program/ProgramRun.h"

int main(int argc, char **argv)
{
    return slate::RunProgram(argc, argv);
}
